#pragma once
// A building door that swings between two world yaw angles, one step per physics
// step, or a simple door that plays its own animation once. Ordinary doors are
// closed at yaw 90 and open at 180; house doors closed at -90 and open at -180.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/animation/Animator.h"

class Doors : public dl::Component {
 public:
  static constexpr float kStep = 0.05f;

  bool open = false, close = false;
  bool isHouseDoor = false;
  bool isSimpleDoor = false;
  dl::Ref<dl::Animator> anim;
  bool lerpStart = false;
  /// The swing's yaw angles, "start" and "end" in scene data.
  float startYaw = 0, endYaw = 0;
  float counter = 0;

  void start() override;
  void fixedUpdate() override;

  void PickUpItem();
  void OpenDoor();
  void CloseDoor();

 private:
  void BeginSwing(bool opening);
  void SetYaw(float yaw);
  void EndSwing();
};
