#pragma once
// The desktop's advertising network: there is none, so every call is logged and
// answered as a network without ads answers. It initialises; every load fails with
// "no fill" (the ad manager spaces the retries); every show fails at once, so a
// rewarded ad reports that it was not completed and pays nothing, and nothing ever
// covers play. Answers come on the next frame, as a network's come later.
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Routine.h"
#include "services/AdNetwork.h"

class NoFillAdNetwork : public dl::Component, public AdNetwork {
 public:
  void Initialize(const std::string& gameId, bool testMode, AdNetworkListener& listener) override;
  void Load(const std::string& unitId, AdNetworkListener& listener) override;
  void Show(const std::string& unitId, AdNetworkListener& listener) override;

 private:
  dl::Routine Answer(std::function<void()> answer);
};
