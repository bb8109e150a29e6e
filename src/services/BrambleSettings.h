#pragma once
// The publisher services' settings, read from the settings asset "BrambleSettings"
// (assets/resources/BrambleSettings.json) and never written. In headless runs the
// asset "BrambleSettingsHeadless" is laid over it, so that scripted runs point the
// services at addresses that fail at once instead of at the publisher's servers.
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/Resources.h"
#include "platform/net/HttpClient.h"

struct BrambleSettings {
  std::string AdNetwork_iOS_GameId;
  std::string AdNetwork_Android_GameId;
  std::string AdNetwork_Android_Interstitial_AdUnitId = "Interstitial_Android";
  std::string AdNetwork_IOS_Interstitial_AdUnitId = "Interstitial_iOS";
  std::string AdNetwork_Android_Rewarded_AdUnitId = "Rewarded_Android";
  std::string AdNetwork_IOS_Rewarded_AdUnitId = "Rewarded_iOS";
  std::string AdNetwork_Android_Banner_AdUnitId = "Banner_Android";
  std::string AdNetwork_IOS_Banner_AdUnitId = "Banner_iOS";
  int InHouse_Ad_Small_Id = 1;
  int InHouse_Ad_FullScreen_Id = 2;
  const dl::Picture* Notification_Small_Icon = nullptr;
  const dl::Picture* Notification_Large_Icon = nullptr;
  const dl::Picture* Loading_Screen_Background_Sprite = nullptr;
  const dl::Picture* Loading_Screent_Title_Sprite = nullptr;
  std::vector<std::string> Loading_Hint_Texts;

  /// The advertising network: "none" (a desktop has none: every load finds no ad)
  /// or "stand-in" (our own, with placeholder ads, for the demo screen and tests).
  std::string Ad_Network = "stand-in";

  // Where the services reach.
  std::string DeveloperPageURL;
  /// The in-house ad service, ending in "/". The desktop's asset leaves it empty, so every
  /// request fails at once and nothing is sent; the settings' servicesUrl gives one.
  std::string BaseURL;
  /// Generous, so a slow mobile link still gets through; running out counts as a failure.
  float Web_Connect_Timeout_Seconds = 15;
  float Web_Transfer_Timeout_Seconds = 60;
  /// A PEM file of one more authority to trust; empty trusts the system's only.
  std::string Web_Trusted_Authority_File;

  /// The settings as the engine's resources hold them; defaults where the asset is
  /// missing or a value has the wrong type (logged). A servicesUrl in the player's
  /// settings stands for BaseURL.
  static BrambleSettings Load();
  /// The settings in one settings object, on the defaults (Load without the asset).
  static BrambleSettings Read(const nlohmann::json& settings);

  dl::HttpSettings httpSettings() const;
};
