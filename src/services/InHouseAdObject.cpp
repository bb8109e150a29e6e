/*
 * Parse accepts any JSON object and lets each take overload fill its field only if key and type
 * fit, so an empty object still yields an ad with default values.
 */
#include "services/InHouseAdObject.h"

#include <limits>
#include <nlohmann/json.hpp>

namespace {

using json = nlohmann::json;

void take(const json& j, const char* key, std::string& out) {
  if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
}

void take(const json& j, const char* key, int& out) {
  auto it = j.find(key);
  if (it == j.end()) return;
  constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
  // Must come first, since is_number_integer is also true for unsigned values. 3000000000 exceeds
  // the int maximum of 2147483647 and leaves `out` alone; -5 goes to the signed branch.
  if (it->is_number_unsigned()) {
    if (auto v = it->get<unsigned long long>(); v <= static_cast<unsigned long long>(kMax)) out = static_cast<int>(v);
  } else if (it->is_number_integer()) {
    if (auto v = it->get<long long>(); v >= kMin && v <= kMax) out = static_cast<int>(v);
  }
}

}  // namespace

std::optional<InHouseAdObject> InHouseAdObject::Parse(const std::string& data, std::string& error) {
  // With exceptions switched off, malformed text gives a discarded value, tested next.
  json j = json::parse(data, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = data.empty() ? "the reply is empty" : "the reply is not a JSON object";
    return std::nullopt;
  }
  InHouseAdObject ad;
  take(j, "id", ad.id);
  take(j, "title", ad.title);
  take(j, "description", ad.description);
  take(j, "image", ad.image);
  take(j, "urliOS", ad.urliOS);
  take(j, "urlAndroid", ad.urlAndroid);
  return ad;
}
