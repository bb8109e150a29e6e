#include "guidance/WrongTurnAlert.h"

#include <string>

#include "core/GameController.h"
#include "core/References.h"
#include "platform/Log.h"
#include "platform/Math.h"
#include "platform/Registration.h"

namespace {

constexpr const char* kWarning = "Wrong Way!";

dl::Object* directionPoint(const References& r, int environment) {
  if (environment < 0 || environment >= static_cast<int>(r.directionPoint.size())) return nullptr;
  return r.directionPoint[environment].get();
}

}  // namespace

void WrongTurnAlert::start() { invokeRepeating("CheckDirection", kCheckPeriod, kCheckPeriod); }

void WrongTurnAlert::CheckDirection() {
  References* r = References::Instance();
  GameController* gc = GameController::Instance();
  if (!r || !gc || !r->player) return;
  dl::Object* target = directionPoint(*r, gc->envirmntNumber);
  if (!target) return;
  float d = dl::Vec3::distance(r->player->position(), target->position());
  dl::Log::write("envirmntNumber: " + std::to_string(gc->envirmntNumber));
  if (d < dist) {
    dist = d;
    isWrongWay = false;
    HideWarning(*r);
  } else if (d > dist) {
    dist = d;
    isWrongWay = true;
    invoke("ShowTxt", kWarningDelay);
  }
}

// The warning needs its hint panel shown to be seen: the controller hides that
// panel 3 s after every hint.
void WrongTurnAlert::ShowTxt() {
  References* r = References::Instance();
  GameController* gc = GameController::Instance();
  if (!r || !gc || !r->helperTxt || !gc->isPlayerInCar || !isWrongWay) return;
  r->helperTxt->text = kWarning;
  r->helperTxt->object().setActive(true);
  if (dl::Object* panel = r->helperTxt->object().parent()) panel->setActive(true);
}

// Hides the hint line's text; when that was the warning its panel goes as well,
// so no empty panel stays behind.
void WrongTurnAlert::HideWarning(References& r) {
  if (!r.helperTxt) return;
  dl::Object& line = r.helperTxt->object();
  if (r.helperTxt->text == kWarning && line.parent()) line.parent()->setActive(false);
  line.setActive(false);
}

DL_COMPONENT(WrongTurnAlert) {
  cls.field("dist", &WrongTurnAlert::dist)
      .field("isWrongWay", &WrongTurnAlert::isWrongWay)
      .op("CheckDirection", &WrongTurnAlert::CheckDirection)
      .op("ShowTxt", &WrongTurnAlert::ShowTxt);
}
