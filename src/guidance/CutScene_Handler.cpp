#include "guidance/CutScene_Handler.h"

#include "core/GameController.h"
#include "core/References.h"
#include "core/SavedKeys.h"
#include "platform/Engine.h"
#include "platform/Registration.h"

namespace {

void setAll(const std::vector<dl::Ref<dl::Object>>& objects, bool on) {
  for (auto& o : objects)
    if (o) o->setActive(on);
}

void setActive(const dl::Ref<dl::Object>& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

float CutScene_Handler::RefilledLevel(int id, float level) {
  switch (id) {
    case kGasoline: return level <= 0.8f ? level + 0.2f : 1.0f;
    case kCoolant: return level <= 0.5f ? level + 0.5f : 1.0f;
    case kEngineOil:
    case kPump: return 1.0f;
    default: return level;
  }
}

// The bar starts draining last, so a scene that ends at once (an empty bar)
// restores the cross-hair after it was hidden rather than before.
void CutScene_Handler::onEnable() {
  if (id != kNoEnd) {
    setActive(cutscenPregressCanvas, true);
    dl::Object* frame = cutscenPregressCanvas ? cutscenPregressCanvas->child(0) : nullptr;
    dl::Object* bar = frame ? frame->child(0) : nullptr;
    progressBar = bar ? bar->getComponent<dl::Image>() : nullptr;
    ShowCrossHair(false);
  }
  setAll(enableItemsAtStart, true);
  setAll(disableItemsAtStart, false);
  if (id != kNoEnd) {
    isFilling = true;
    startRoutine(FillBar(timeToComplete));
  }
}

// The can was paid for and is in the tank: quitting mid-pour finishes the fill and
// saves the gauges again, whichever of the quit handlers runs first.
void CutScene_Handler::onApplicationQuit() {
  if (!isFilling) return;
  EndScene();
  if (GameController* gc = GameController::Instance()) gc->SaveData();
}

// The first step is taken at once; a bar that is already empty ends the scene now.
dl::Routine CutScene_Handler::FillBar(float time) {
  while (progressBar && progressBar->fillAmount != 0) {
    progressBar->setFillAmount(progressBar->fillAmount - time);
    co_await dl::WaitSeconds{time};
  }
  EndScene();
}

bool CutScene_Handler::AnyRunning() {
  bool running = false;
  dl::Engine::current().forEachComponent([&](dl::Component& c) {
    auto* scene = dynamic_cast<CutScene_Handler*>(&c);
    running = running || (scene && scene->id != kNoEnd && scene->isActiveAndEnabled());
  });
  return running;
}

void CutScene_Handler::EndScene() {
  isFilling = false;
  if (progressBar) progressBar->setFillAmount(1);
  setActive(cutscenPregressCanvas, false);
  ShowCrossHair(true);
  setAll(enableItems, true);
  setAll(disableItems, false);
  ApplyEndAction();
  object().setActive(false);
}

void CutScene_Handler::ApplyEndAction() {
  References* r = References::Instance();
  if (!r) return;
  switch (id) {
    case kGasoline: PourFromCan(r->gasolineFillImg); break;
    case kCoolant: PourFromCan(r->coolantFillImg); break;
    case kEngineOil: PourFromCan(r->engineOilFillImg); break;
    case kPump: FillUpAtPump(r->gasolineFillImg); break;
    default: break;
  }
}

// During the first run the first filling of an empty tank counts as fitting a part.
void CutScene_Handler::PourFromCan(const dl::Ref<dl::Image>& gauge) {
  GameController* gc = GameController::Instance();
  if (!gauge || !gc) return;
  if (Keys::istTimeStart.get() == 0 && gauge->fillAmount == 0) gc->CheckForCarAssemble();
  gauge->setFillAmount(RefilledLevel(id, gauge->fillAmount));
  if (id == kGasoline) gc->WriteFuelText();
  gc->DropDisableObjectFromHand();
}

// The pump's fill point lets the scene start only with enough cash, so the price
// is taken without a check. The fuel text follows the full tank at once.
void CutScene_Handler::FillUpAtPump(const dl::Ref<dl::Image>& gauge) {
  GameController* gc = GameController::Instance();
  if (gauge) gauge->setFillAmount(RefilledLevel(id, gauge->fillAmount));
  if (!gc) return;
  gc->WriteFuelText();
  gc->playerTotalCash = Keys::cash.get() - kPumpPrice;
  Keys::cash.set(gc->playerTotalCash);
}

void CutScene_Handler::ShowCrossHair(bool on) {
  References* r = References::Instance();
  if (!r) return;
  if (r->crossHairSprite) r->crossHairSprite->object().setActive(on);
  setActive(r->itemNameObj, on);
}

DL_COMPONENT(CutScene_Handler) {
  cls.field("id", &CutScene_Handler::id)
      .field("cutscenPregressCanvas", &CutScene_Handler::cutscenPregressCanvas)
      .field("timeToComplete", &CutScene_Handler::timeToComplete)
      .field("enableItemsAtStart", &CutScene_Handler::enableItemsAtStart)
      .field("disableItemsAtStart", &CutScene_Handler::disableItemsAtStart)
      .field("enableItems", &CutScene_Handler::enableItems)
      .field("disableItems", &CutScene_Handler::disableItems)
      .field("progressBar", &CutScene_Handler::progressBar);
}
