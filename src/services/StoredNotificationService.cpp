/*
 * Keeps channels, scheduled notifications and the next id in one JSON object that is read afresh
 * for each operation and written back whole after a change. readAll guarantees that "channels" is
 * an object and "scheduled" an array, and the methods index both without checking again. The frame
 * loop calls ShowDue about once a second, which splits the scheduled entries by fire time, stores
 * those still waiting and shows the rest.
 */
#include "services/StoredNotificationService.h"

#include <limits>
#include <nlohmann/json.hpp>

#include "core/SavedKeys.h"
#include "platform/BoundedInput.h"
#include "platform/Log.h"
#include "services/AlertManager.h"

namespace {

using json = nlohmann::json;
using Clock = std::chrono::system_clock;

constexpr TextKey kNotifications{"localNotifications"};

// A damaged text starts over empty rather than stopping the game, and says so once:
// the emptied record is written back.
json readAll() {
  const std::string text = kNotifications.get("");
  // The nesting check comes before the parser sees the text. Text that is too deep becomes null
  // and malformed text a discarded value, since exceptions are switched off; neither is an object,
  // so both take the reset below.
  json all = dl::lineNestedTooDeep(text) ? json(nullptr) : json::parse(text, nullptr, false);
  if (!all.is_object()) {
    all = json::object();
    if (!text.empty()) {
      dl::Log::warning("The stored notifications could not be read; they start over empty");
      kNotifications.set("{}");
    }
  }
  // A readable object may still lack either part or hold it with another type. Only that part is
  // replaced, and only in memory, until an operation writes the record back.
  if (!all.contains("channels") || !all["channels"].is_object()) all["channels"] = json::object();
  if (!all.contains("scheduled") || !all["scheduled"].is_array()) all["scheduled"] = json::array();
  return all;
}

void writeAll(const json& all) { kNotifications.set(all.dump()); }

json toJson(const LocalNotification& n, int id) {
  // Fractions of a second are dropped, so a notification can fall due up to a second before its
  // exact fire time.
  long long seconds = std::chrono::duration_cast<std::chrono::seconds>(n.fireTime.time_since_epoch()).count();
  return {{"id", id},
          {"title", n.title},
          {"text", n.text},
          {"smallIcon", n.smallIcon},
          {"fireTime", seconds},
          {"channel", n.channelId}};
}

// A missing key and a value of another type both read as empty, so one bad field does not cost the
// whole entry.
std::string text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : "";
}

// Whole seconds since the epoch that a time point can hold.
bool fireSeconds(const json& j, long long& out) {
  using std::chrono::seconds;
  // A count of seconds outside these limits would overflow when converted to the clock's own,
  // finer unit.
  const long long longest = std::chrono::duration_cast<seconds>(Clock::duration::max()).count();
  const long long earliest = std::chrono::duration_cast<seconds>(Clock::duration::min()).count();
  // Unsigned values are compared as unsigned first: 18446744073709551615 read as signed would
  // become -1 and pass the range check.
  if (j.is_number_unsigned()) {
    if (j.get<unsigned long long>() > static_cast<unsigned long long>(longest)) return false;
  } else if (!j.is_number_integer() || j.get<long long>() < earliest || j.get<long long>() > longest) {
    return false;
  }
  out = j.get<long long>();
  return true;
}

// An entry without a readable fire time is due at once, so it cannot linger unseen.
LocalNotification fromJson(const json& j) {
  // The default fire time is the epoch, which lies in the past, so returning early or skipping the
  // assignment leaves the entry due.
  LocalNotification n;
  if (!j.is_object()) return n;
  n.title = text(j, "title");
  n.text = text(j, "text");
  n.smallIcon = text(j, "smallIcon");
  n.channelId = text(j, "channel");
  long long seconds = 0;
  auto at = j.find("fireTime");
  if (at != j.end() && fireSeconds(*at, seconds))
    n.fireTime = Clock::time_point(std::chrono::seconds(seconds));
  else
    dl::Log::warning("Stored notification \"" + n.title + "\" has no readable fire time; it is due now");
  return n;
}

void show(const LocalNotification& n) {
  dl::Log::write("Notification: " + n.title + " - " + n.text);
  AlertManager::SharedInstance()->ShowAlertWithoutButtonsAndtimeout(n.title + "\n" + n.text,
                                                                    StoredNotificationService::kShowSeconds);
}

}  // namespace

void StoredNotificationService::RegisterChannel(const NotificationChannel& c) {
  json all = readAll();
  // Channels are keyed by id, so registering the same id again replaces its settings instead of
  // adding a second channel.
  all["channels"][c.id] = {{"name", c.name},
                           {"description", c.description},
                           {"importance", c.importance},
                           {"canBypassDnd", c.canBypassDnd},
                           {"canShowBadge", c.canShowBadge},
                           {"enableLights", c.enableLights},
                           {"enableVibration", c.enableVibration},
                           {"lockScreenVisibility", c.lockScreenVisibility}};
  writeAll(all);
}

int StoredNotificationService::SendNotification(const LocalNotification& notification) {
  json all = readAll();
  int id = 1;
  // With no stored counter the id stays 1. A stored 7 is given to this notification and 8 is kept
  // for the next; zero, negative or unreadable values restart the count.
  if (all.contains("nextId") && !(dl::jsonToInt(all["nextId"], id) && id > 0)) {
    dl::Log::warning("The stored next notification id " + all["nextId"].dump() + " is out of range; ids start again at 1");
    id = 1;
  }
  all["nextId"] = id == std::numeric_limits<int>::max() ? 1 : id + 1;  // ids wrap rather than overflow
  all["scheduled"].push_back(toJson(notification, id));
  writeAll(all);
  dl::Log::write("Notification scheduled: " + notification.title);
  return id;
}

void StoredNotificationService::CancelAllNotifications() {
  json all = readAll();
  // Only the schedule is emptied. Channels and the next id stay, so later notifications go on
  // counting from where the ids were.
  all["scheduled"] = json::array();
  writeAll(all);
}

std::vector<LocalNotification> StoredNotificationService::Scheduled() const {
  // The record is const here, and indexing a const object needs the key to exist, which readAll
  // ensures.
  const json all = readAll();
  std::vector<LocalNotification> out;
  for (const json& j : all["scheduled"]) out.push_back(fromJson(j));
  return out;
}

bool StoredNotificationService::HasChannel(const std::string& id) const { return readAll()["channels"].contains(id); }

void StoredNotificationService::ShowDue() {
  json all = readAll();
  json waiting = json::array();
  std::vector<LocalNotification> due;
  for (const json& j : all["scheduled"]) {
    LocalNotification n = fromJson(j);
    if (n.fireTime <= Now())
      due.push_back(n);
    else
      waiting.push_back(j);
  }
  // Most checks find nothing due, and returning here spares the store a write every second.
  if (due.empty()) return;
  all["scheduled"] = waiting;
  // Written before the alerts go up, so a shown entry is already forgotten and this copy cannot
  // overwrite changes made while showing.
  writeAll(all);
  for (const LocalNotification& n : due) show(n);
}

void StoredNotificationService::frame(float) {
  // Uses unscaled time instead of the frame's own argument, so checks go on while the game is
  // paused or slowed.
  sinceCheck_ += dl::Engine::current().unscaledDeltaTime();
  if (sinceCheck_ < kCheckSeconds) return;
  // Reset to zero instead of reduced by a second: after a frame of 3.2 seconds there is one check,
  // not three.
  sinceCheck_ = 0;
  ShowDue();
}
