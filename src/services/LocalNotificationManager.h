#pragma once
// Schedules the game's reminder notifications: clears what the game scheduled
// before and, five seconds later, registers the channel "Brambles_Channel" and
// schedules one notification per title, a day and a half apart. A scene-bound
// shared instance; a scene change during the wait schedules nothing.
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "services/NotificationService.h"

class LocalNotificationManager : public dl::Component {
 public:
  static LocalNotificationManager* SharedInstance();
  /// The platform's service (the stored stand-in on this platform).
  static NotificationService& Service();

  void SetUpNotifications(std::vector<std::string> title, std::vector<std::string> description);
  /// A title without a description of its own gets an empty text.
  void SetUpNewNotification(const std::vector<std::string>& title, const std::vector<std::string>& description);

 private:
  dl::Routine SetUpLater(std::vector<std::string> title, std::vector<std::string> description);

  static inline dl::Ref<LocalNotificationManager> sharedInstance;
};
