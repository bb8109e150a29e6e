#pragma once
// Base of every behaviour attached to a scene object.
//
// Lifecycle, in this order and once each unless noted:
//   awake      when the object is first active in the hierarchy (the component is created then)
//   onEnable   each time the component becomes enabled on an active object
//   start      once, before the component's first fixedUpdate or update
//   fixedUpdate / update   every fixed step / every frame while enabled on an active object
//   onDisable  each time it stops being enabled or active; its timed routines end
//   onDestroy  once, at the end of the frame in which it was destroyed
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Routine.h"

namespace dl {

class Object;
class Collider;
struct ClassInfo;

class Component : public Trackable {
 public:
  Component() = default;
  ~Component() override = default;

  Object& object() const { return *object_; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;
  /// The registered class of this component (null for unregistered classes).
  const ClassInfo* classInfo() const;

  // Timed routines, owned by this component.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  // Delayed calls of a registered operation by name, in game time. They go on
  // while the component is disabled and end when it is destroyed.
  void invoke(const std::string& operation, float delay);
  void invokeRepeating(const std::string& operation, float firstDelay, float period);
  void cancelInvoke(const std::string& operation);
  void cancelInvoke();
  bool isInvoking(const std::string& operation) const;

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixedUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationQuit() {}
  /// Fields were set by name while the component lives (a scenario's `set`).
  virtual void fieldsChanged() {}
  /// Every loaded object has just been moved back by `by` to keep the world near the
  /// origin (WorldOrigin), active or not: world places the component keeps go back
  /// by as much.
  virtual void originShifted(Vec3 /*by*/) {}

  // Contact hooks, called by the physics kit with the other object's collider.
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}
  virtual void onCollisionEnter(Collider&) {}
  virtual void onCollisionExit(Collider&) {}

 private:
  friend class Object;
  friend class Engine;
  friend class Scheduler;
  /// Ends the live state: onDisable, after its routines stop.
  void endLive();
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // onEnable delivered and onDisable not yet
  bool destroying_ = false;
  signed char hooks_ = -1;  // which per-step hooks the class has, once known (Engine::HookLists)
  std::vector<uint64_t> routineIds_;  // its running routines, kept by the scheduler
};

}  // namespace dl
