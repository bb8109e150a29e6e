/*
 * Turns the ad service's reply into a record, tolerating missing or mistyped fields but not a
 * malformed document. Parse rejects replies that are too deep or not an object, with a reason in
 * error, then fills the fields one by one.
 */
#include "services/InHouseAdObject.h"

#include <nlohmann/json.hpp>

#include "platform/BoundedInput.h"
#include "platform/Log.h"

namespace {

using json = nlohmann::json;

void take(const json& j, const char* key, std::string& out) {
  if (auto it = j.find(key); it != j.end() && it->is_string()) out = it->get<std::string>();
}

// A number that does not fit is dropped, with a warning, like a field of another type.
void take(const json& j, const char* key, int& out) {
  auto it = j.find(key);
  // A quoted number such as "7" leaves here without a warning; 3000000000 is a number, goes on and
  // is warned about.
  if (it == j.end() || !it->is_number()) return;
  int value = 0;
  if (dl::jsonToInt(*it, value))
    out = value;
  else
    dl::Log::warning(std::string("In-house ad record: \"") + key + "\" " + it->dump() + " is not a 32-bit integer; left empty");
}

}  // namespace

std::optional<InHouseAdObject> InHouseAdObject::Parse(const std::string& data, std::string& error) {
  // Checked before parsing, so an overly nested reply is never built into a tree.
  if (dl::lineNestedTooDeep(data)) {
    error = "the reply nests deeper than " + std::to_string(dl::kMaxJsonDepth) + " levels";
    return std::nullopt;
  }
  // The false turns exceptions off: bad text, including empty text, gives a discarded value.
  json j = json::parse(data, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = data.empty() ? "the reply is empty" : "the reply is not a JSON object";
    return std::nullopt;
  }
  // Even {} succeeds and yields a record of defaults.
  InHouseAdObject ad;
  take(j, "id", ad.id);
  take(j, "title", ad.title);
  take(j, "description", ad.description);
  take(j, "image", ad.image);
  take(j, "urliOS", ad.urliOS);
  take(j, "urlAndroid", ad.urlAndroid);
  return ad;
}
