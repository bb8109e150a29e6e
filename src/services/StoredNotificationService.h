#pragma once
// Stands in for the local-notification service: the channels and the scheduled
// notifications live in the progress store (one JSON text under one key), so they
// outlast the game's exit as real ones do, and a notification that falls due
// while the game runs is shown: logged, and put up as an alert for a few seconds.
// Checked once a second of real time, from the frame loop.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "platform/Engine.h"
#include "platform/WallClock.h"
#include "services/NotificationService.h"

class StoredNotificationService : public NotificationService, public dl::EngineSystem {
 public:
  static constexpr float kCheckSeconds = 1;
  static constexpr int kShowSeconds = 5;

  /// Tests move time by replacing the clock.
  std::function<std::chrono::system_clock::time_point()> clock = [] { return dl::WallClock::now(); };

  void RegisterChannel(const NotificationChannel& channel) override;
  int SendNotification(const LocalNotification& notification) override;
  void CancelAllNotifications() override;
  std::chrono::system_clock::time_point Now() const override { return clock(); }

  /// Every notification still waiting, in the order scheduled.
  std::vector<LocalNotification> Scheduled() const;
  bool HasChannel(const std::string& id) const;
  /// Shows and forgets the notifications whose time has come.
  void ShowDue();

  void frame(float dt) override;

 private:
  float sinceCheck_ = 0;
};
