#pragma once
// Scene glue that completes a task when something in the scene happens: its
// object being switched on (an action scene lists it among the objects it turns on
// at its end, and off again), or, with `raiseOnEnable` off, the animal it rides on
// being killed. Only the current task is completed.
#include "platform/Component.h"

class TaskEvent : public dl::Component {
 public:
  int taskNum = 0;
  bool raiseOnEnable = true;

  void onEnable() override {
    if (raiseOnEnable) Raise();
  }
  /// Completes `taskNum` if it is the current task.
  void Raise();
  /// The message a killed animal sends to its own object.
  void AnimalKilled() { Raise(); }
};
