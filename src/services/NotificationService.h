#pragma once
// The platform's local-notification service as the game uses it: register a
// channel, schedule notifications on it, cancel all of the game's notifications.
#include <chrono>
#include <string>

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // none 0, low 2, default 3, high 4
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  int lockScreenVisibility = 0;  // private
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;  // an icon packaged with the game, by id
  std::chrono::system_clock::time_point fireTime;
  std::string channelId;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  /// Returns the service's id for the scheduled notification.
  virtual int SendNotification(const LocalNotification& notification) = 0;
  /// Scheduled and already shown alike.
  virtual void CancelAllNotifications() = 0;
  /// The service's idea of the current time, which fire times are measured from.
  virtual std::chrono::system_clock::time_point Now() const = 0;
};
