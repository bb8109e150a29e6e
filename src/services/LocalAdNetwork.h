#pragma once
// Our own stand-in for the advertising network, so that ads can be played and
// tested without one: it initialises, loads and shows ad units after short waits
// in real time and answers with the same notifications a network sends. A show
// puts a full-screen placeholder ad over the game for showSeconds.
//
// Its behaviour starts from the settings asset "LocalAdNetwork" and can be
// changed at any time (scenarios `set LocalAdNetwork.fill false`); each answer
// follows the values at the moment it is given.
#include <set>
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "services/AdNetwork.h"

class LocalAdNetwork : public dl::Component, public AdNetwork {
 public:
  bool online = true;      // off: initialisation and loads fail as without a connection
  bool fill = true;        // off: loads find no ad to serve
  bool failShows = false;  // on: every show fails to play
  bool skipShows = false;  // on: the player skips every ad before its end
  float loadSeconds = 0.5f;
  float showSeconds = 5;

  void awake() override;

  void Initialize(const std::string& gameId, bool testMode, AdNetworkListener& listener) override;
  void Load(const std::string& unitId, AdNetworkListener& listener) override;
  void Show(const std::string& unitId, AdNetworkListener& listener) override;

  /// The player taps the ad on screen.
  void ClickAd();
  bool isShowing() const { return showingListener_ != nullptr; }

 private:
  dl::Routine RunInitialisation(AdNetworkListener& listener);
  dl::Routine LoadUnit(std::string unitId, AdNetworkListener& listener);
  dl::Routine FailShow(std::string unitId, std::string error, AdNetworkListener& listener);
  dl::Routine Play(std::string unitId, AdNetworkListener& listener);
  std::string ShowRefusal(const std::string& unitId) const;
  void ShowPlaceholder(const std::string& unitId);

  bool initialised_ = false;
  std::set<std::string> loaded_;
  std::string showingUnit_;
  AdNetworkListener* showingListener_ = nullptr;
  dl::Ref<dl::Object> placeholder_;
};
