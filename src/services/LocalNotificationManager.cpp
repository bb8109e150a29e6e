/*
 * Replaces the game's scheduled reminders in two stages: the old ones are cancelled at once, and
 * the new ones are scheduled by a routine after a wait. Everything goes through Service(), so the
 * fire times are measured from that service's own clock.
 */
#include "services/LocalNotificationManager.h"

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "services/SharedService.h"
#include "services/StoredNotificationService.h"

namespace {

const char* const kChannelId = "Brambles_Channel";

NotificationChannel gameChannel() {
  NotificationChannel c;
  c.id = kChannelId;
  c.name = "Brambles Channel";
  c.description = "Game Notifications";
  return c;
}

}  // namespace

LocalNotificationManager* LocalNotificationManager::SharedInstance() {
  if (!sharedInstance)
    sharedInstance = makeService<LocalNotificationManager>("LocalNotificationManager", Lifetime::Scene);
  return sharedInstance.get();
}

NotificationService& LocalNotificationManager::Service() {
  return dl::Engine::current().system<StoredNotificationService>();
}

// The cancel runs before the wait, so if the routine never finishes, no earlier reminders are left
// either.
void LocalNotificationManager::SetUpNotifications(std::vector<std::string> title,
                                                  std::vector<std::string> description) {
  Service().CancelAllNotifications();
  startRoutine(SetUpLater(std::move(title), std::move(description)));
}

// The lists are taken by value because the routine outlives the call that started it; references
// could dangle by the end of the wait.
dl::Routine LocalNotificationManager::SetUpLater(std::vector<std::string> title, std::vector<std::string> description) {
  co_await dl::WaitSeconds{5};
  SetUpNewNotification(title, description);
}

void LocalNotificationManager::SetUpNewNotification(const std::vector<std::string>& title,
                                                    const std::vector<std::string>& description) {
  NotificationService& service = Service();
  service.RegisterChannel(gameChannel());
  for (size_t i = 0; i < title.size(); ++i) {
    using Days = std::chrono::duration<double, std::ratio<86400>>;
    LocalNotification n;
    n.title = title[i];
    n.text = i < description.size() ? description[i] : "";
    n.smallIcon = "my_custom_icon_id";
    // Counting from i + 1 keeps the first reminder off the present moment: title 0 fires after 1.5
    // days (36 hours), title 1 after 3 days, title 2 after 4.5.
    n.fireTime = service.Now() + std::chrono::duration_cast<std::chrono::system_clock::duration>(Days((i + 1) * 1.5));
    n.channelId = kChannelId;
    service.SendNotification(n);
  }
}

DL_COMPONENT(LocalNotificationManager) {}
