/*
 * Turns trigger contacts into calls on GameController, choosing the action by the collider's tag
 * and this object's id. Entering can move a section, show a hint or mark the car as at the pump;
 * leaving matters only for the pump.
 */
#include "guidance/PositionPointer.h"

#include "core/GameController.h"
#include "platform/Log.h"
#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/physics/Collider.h"
#include "wildlife/ContactTag.h"

namespace {

bool movesSection(int id) { return id == 0 || id == 1; }

}  // namespace

void PositionPointer::onTriggerEnter(dl::Collider& other) {
  if (BearsTag(other, "Player")) PlayerEntered();
  if (BearsTag(other, "Car")) CarEntered();
  // Runs for a collider with either tag or none, so whatever enters first uses the object up.
  if (id == kOnce) object().setActive(false);
}

void PositionPointer::onTriggerExit(dl::Collider& other) {
  // The player walking out on foot must not clear the flag while the car still stands there.
  if (id != kPump || !BearsTag(other, "Car")) return;
  if (GameController* gc = GameController::Instance()) gc->isCarAtPump = false;
}

void PositionPointer::PlayerEntered() {
  GameController* gc = GameController::Instance();
  if (!gc) return;
  if (movesSection(id)) gc->SetEnviroment(id);
  else if (id == kGarageHint) gc->SetHelperText("Take car from garage");
  else if (id == kBarrierHint) ShowBarrierHint();
}

void PositionPointer::CarEntered() {
  dl::Log::write("car trigger");
  GameController* gc = GameController::Instance();
  if (!gc) return;
  if (movesSection(id)) gc->SetEnviroment(id);
  else if (id == kPump) gc->isCarAtPump = true;
  else if (id == kBarrierHint) ShowBarrierHint();
}

void PositionPointer::ShowBarrierHint() {
  if (GameController* gc = GameController::Instance()) gc->SetHelperText("Pick up barriers from road to take the car");
  object().setActive(false);
}

DL_COMPONENT(PositionPointer) { cls.field("id", &PositionPointer::id); }
