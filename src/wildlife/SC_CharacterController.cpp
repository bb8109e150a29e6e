/*
 * Moves a first-person body through a CharacterMover and turns it with the mouse. Each update
 * walks first, using the facing left by the previous frame's Look; moveDirection and rotation
 * carry velocity and angles between frames.
 */
#include "wildlife/SC_CharacterController.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/Input.h"
#include "platform/Object.h"
#include "platform/Registration.h"

void SC_CharacterController::start() {
  characterController = object().getComponent<dl::CharacterMover>();
  // Starts from the yaw set in the scene; otherwise the first Look would snap the body round to 0.
  rotation.y = object().eulerAngles().y;
}

void SC_CharacterController::update() {
  Walk();
  if (canMove) Look();
}

// Gravity pulls on the ground too, which keeps the mover pressed down and grounded.
void SC_CharacterController::Walk() {
  float dt = dl::Time::deltaTime();
  // Input counts only on the ground, so a jump keeps its horizontal velocity until landing.
  if (characterController && characterController->isGrounded()) {
    moveDirection = object().forward() * (speed * dl::Input::axis("Vertical")) +
                    object().right() * (speed * dl::Input::axis("Horizontal"));
    if (dl::Input::button("Jump")) moveDirection.y = jumpSpeed;
  }
  moveDirection.y -= gravity * dt;
  if (characterController) characterController->move(moveDirection * dt);
}

void SC_CharacterController::Look() {
  rotation.y += dl::Input::axis("Mouse X") * lookSpeed;
  // std::clamp needs its low bound no higher than its high one, which a negative lookXLimit would
  // break.
  float limit = std::abs(lookXLimit);
  rotation.x = std::clamp(rotation.x - dl::Input::axis("Mouse Y") * lookSpeed, -limit, limit);
  // Pitch goes to the camera alone, so the body's forward direction stays level for Walk.
  if (playerCamera) playerCamera->object().setLocalRotation(dl::Quat::euler({rotation.x, 0, 0}));
  object().setRotation(dl::Quat::euler({0, rotation.y, 0}));
}

DL_COMPONENT(SC_CharacterController) {
  cls.field("speed", &SC_CharacterController::speed)
      .field("jumpSpeed", &SC_CharacterController::jumpSpeed)
      .field("gravity", &SC_CharacterController::gravity)
      .field("playerCamera", &SC_CharacterController::playerCamera)
      .field("lookSpeed", &SC_CharacterController::lookSpeed)
      .field("lookXLimit", &SC_CharacterController::lookXLimit)
      .field("characterController", &SC_CharacterController::characterController)
      .field("moveDirection", &SC_CharacterController::moveDirection)
      .field("rotation", &SC_CharacterController::rotation)
      .field("canMove", &SC_CharacterController::canMove);
}
