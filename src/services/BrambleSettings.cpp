/*
 * Builds the settings in layers: member defaults first, then the asset's values, then the player's
 * own service address. Load merges the asset with its headless overlay and hands the result to
 * Read, which checks each key by itself, so one bad value costs only its own field. Timeouts also
 * pass a range check, and httpSettings later turns them into milliseconds for the transfer.
 */
#include "services/BrambleSettings.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/BoundedInput.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/net/UrlOpener.h"
#include "platform/settings/Settings.h"

namespace {

using json = nlohmann::json;

const char* const kAsset = "BrambleSettings";
const char* const kHeadlessAsset = "BrambleSettingsHeadless";

void wrongType(const std::string& key) { dl::Log::write(std::string(kAsset) + ": " + key + " has the wrong type"); }

// The second parameter of each fits overload is never read; its type alone selects the check that
// read needs.
bool fits(const json& v, const std::string&) { return v.is_string(); }
bool fits(const json& v, const int&) {
  int i = 0;
  // The integer test comes first, so 2.0 is refused although its value is whole; jsonToInt then
  // refuses what an int cannot hold.
  return v.is_number_integer() && dl::jsonToInt(v, i);
}
bool fits(const json& v, const float&) {
  float f = 0;
  return dl::jsonToFloat(v, f);
}
bool fits(const json& v, const std::vector<std::string>&) {
  return v.is_array() && std::all_of(v.begin(), v.end(), [](const json& e) { return e.is_string(); });
}

// Leaves out untouched when the key is absent or its value does not fit, which is how the defaults
// survive. Only the second case is logged. The check comes before get, which would throw on a
// wrong type.
template <typename T>
void read(const json& j, const std::string& key, T& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  if (fits(*it, out))
    out = it->get<T>();
  else
    wrongType(key);
}

// Pictures are named as resources are: "Loading/Background" is resources/Loading/Background.png.
void read(const json& j, const std::string& key, const dl::Picture*& out) {
  std::string name;
  read(j, key, name);
  // An absent, mistyped or empty name ends here and keeps the pointer as it was; an unknown name
  // goes on and sets it to null.
  if (name.empty()) return;
  out = dl::Engine::current().resources().picture(name);
  if (!out) dl::Log::write(std::string(kAsset) + ": no picture named " + name);
}

// A day: anything longer is a slip in the asset (1e30 s would not fit the transfer's milliseconds).
constexpr float kLongestTimeoutSeconds = 24 * 60 * 60;

void readTimeout(const json& j, const std::string& key, float& out) {
  // Starting from the default lets an absent or mistyped key pass the range check below and store
  // the same value again. The else branch is therefore reached only with a key that exists, which
  // j.at needs in order not to throw. For example, -5 is read, fails the check and leaves the
  // default of 15 in place.
  float seconds = out;
  read(j, key, seconds);
  if (seconds > 0 && seconds <= kLongestTimeoutSeconds)
    out = seconds;
  else
    dl::Log::warning(std::string(kAsset) + ": " + key + " " + j.at(key).dump() +
                   " is not between 0 and 86400 seconds; the default is kept");
}

json layered() {
  dl::Resources& resources = dl::Engine::current().resources();
  const json* base = resources.settings(kAsset);
  // Works on a copy, so the overlay never changes the asset that the resources hold. Without the
  // asset an empty object stands in, and the overlay can still apply to it.
  json merged = base ? *base : json::object();
  // A merge patch replaces the keys it names, keeps the others, and removes a key whose value is
  // null, which brings that field back to its default.
  if (dl::UrlOpener::headless())
    if (const json* over = resources.settings(kHeadlessAsset)) merged.merge_patch(*over);
  return merged;
}

}  // namespace

// The desktop ships no address for the publisher's services: the player who has one
// gives it in the settings (--services-url), and it wins over the asset's.
BrambleSettings BrambleSettings::Load() {
  BrambleSettings s = Read(layered());
  // Applied after Read, because the asset's BaseURL would otherwise overwrite the player's.
  if (const std::string& own = dl::Settings::current().servicesUrl; !own.empty()) s.BaseURL = own;
  return s;
}

// Each key is spelled exactly like its member, odd spellings included, so renaming one here cuts
// off the value in existing assets.
BrambleSettings BrambleSettings::Read(const json& j) {
  BrambleSettings s;
  read(j, "AdNetwork_iOS_GameId", s.AdNetwork_iOS_GameId);
  read(j, "AdNetwork_Android_GameId", s.AdNetwork_Android_GameId);
  read(j, "AdNetwork_Android_Interstitial_AdUnitId", s.AdNetwork_Android_Interstitial_AdUnitId);
  read(j, "AdNetwork_IOS_Interstitial_AdUnitId", s.AdNetwork_IOS_Interstitial_AdUnitId);
  read(j, "AdNetwork_Android_Rewarded_AdUnitId", s.AdNetwork_Android_Rewarded_AdUnitId);
  read(j, "AdNetwork_IOS_Rewarded_AdUnitId", s.AdNetwork_IOS_Rewarded_AdUnitId);
  read(j, "AdNetwork_Android_Banner_AdUnitId", s.AdNetwork_Android_Banner_AdUnitId);
  read(j, "AdNetwork_IOS_Banner_AdUnitId", s.AdNetwork_IOS_Banner_AdUnitId);
  read(j, "InHouse_Ad_Small_Id", s.InHouse_Ad_Small_Id);
  read(j, "InHouse_Ad_FullScreen_Id", s.InHouse_Ad_FullScreen_Id);
  read(j, "Notification_Small_Icon", s.Notification_Small_Icon);
  read(j, "Notification_Large_Icon", s.Notification_Large_Icon);
  read(j, "Loading_Screen_Background_Sprite", s.Loading_Screen_Background_Sprite);
  read(j, "Loading_Screent_Title_Sprite", s.Loading_Screent_Title_Sprite);
  read(j, "Loading_Hint_Texts", s.Loading_Hint_Texts);
  read(j, "DeveloperPageURL", s.DeveloperPageURL);
  read(j, "BaseURL", s.BaseURL);
  read(j, "Ad_Network", s.Ad_Network);
  readTimeout(j, "Web_Connect_Timeout_Seconds", s.Web_Connect_Timeout_Seconds);
  readTimeout(j, "Web_Transfer_Timeout_Seconds", s.Web_Transfer_Timeout_Seconds);
  read(j, "Web_Trusted_Authority_File", s.Web_Trusted_Authority_File);
  return s;
}

dl::HttpSettings BrambleSettings::httpSettings() const {
  // A limit of zero would mean none at all to the transfer, so a millisecond is the least.
  auto ms = [](float seconds) {
    // The cast drops fractions: 0.0004 s gives 0 and is raised to 1 ms, while 15 s gives 15000 ms.
    return std::chrono::milliseconds(std::max(1LL, static_cast<long long>(seconds * 1000)));
  };
  dl::HttpSettings http;
  http.connectTimeout = ms(Web_Connect_Timeout_Seconds);
  http.totalTimeout = ms(Web_Transfer_Timeout_Seconds);
  http.caFile = Web_Trusted_Authority_File;
  return http;
}
