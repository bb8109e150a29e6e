#pragma once
// Tells the player of trouble with the saved progress (a file moved aside,
// progress that cannot be kept): each of the store's notices becomes an alert on
// the next screen that loads, so nothing goes wrong with the progress unseen.
#include "platform/Engine.h"

class StoreNotices : public dl::EngineSystem {
 public:
  void sceneLoaded(dl::Scene& scene) override;
};
