#pragma once
// A plain first-person walker: walks with "Horizontal"/"Vertical", jumps with
// "Jump", falls under its own gravity, yaws the body with "Mouse X" and pitches
// its camera with "Mouse Y".
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/physics/CharacterMover.h"
#include "platform/render/Camera.h"
#include "platform/ui/Widget.h"

class SC_CharacterController : public dl::Component {
 public:
  float speed = 7.5f;
  float jumpSpeed = 8;
  float gravity = 20;
  dl::Ref<dl::Camera> playerCamera;
  float lookSpeed = 2;
  float lookXLimit = 45;
  dl::Ref<dl::CharacterMover> characterController;
  dl::Vec3 moveDirection;
  /// x: the camera's pitch, y: the body's yaw, in degrees.
  dl::Point2 rotation;
  bool canMove = true;

  void start() override;
  void update() override;

 private:
  void Walk();
  void Look();
};
