/*
 * A use is routed by id: tanks compare the can in hand with the one they need, and the pump checks
 * the car's position and then the cash. Success switches on the action scene; nothing is filled or
 * charged here. NoItemInhand gives the refusal messages, and GetItemName rebuilds a tank's label
 * from its gauge.
 */
#include "interactables/Items_to_ActWith.h"

#include <array>

#include "core/GameController.h"
#include "core/GaugePercent.h"
#include "core/References.h"
#include "core/SavedKeys.h"
#include "platform/Registration.h"

namespace {

// These tables and the gauge list in gaugeOf share the tank ids 0 to 2 as index, so a change of
// order must be made in all of them. The can names must equal the scene objects' names exactly.
constexpr std::array<const char*, 3> kCanNames{"GasolineCan", "CoolantCan", "OilCan"};
constexpr std::array<const char*, 3> kTankWords{"Gasoline", "Coolant", "Oil"};
constexpr std::array<const char*, 3> kBuyHints{"BUY GASOLINE TO FILL THE TANK", "BUY COOLANT TO FILL THE TANK",
                                               "BUY ENGINE OIL TO FILL THE TANK"};

bool isTank(int id) { return id >= 0 && id < 3; }

dl::Image* gaugeOf(const References& r, int id) {
  const std::array<const dl::Ref<dl::Image>*, 3> gauges{&r.gasolineFillImg, &r.coolantFillImg, &r.engineOilFillImg};
  // Unchecked index: callers must test isTank first.
  return gauges[id]->get();
}

void setText(const dl::Ref<dl::Text>& text, const std::string& value) {
  if (text) text->text = value;
}

}  // namespace

void Items_to_ActWith::PickUpItem() {
  if (isTank(id)) UseFillPoint();
  else if (id == kPump) UsePump();
}

void Items_to_ActWith::UseFillPoint() {
  GameController* gc = GameController::Instance();
  // With an empty hand or the wrong can this does nothing, not even show the buying hint, which is
  // the separate NoItemInhand operation.
  if (gc && gc->itemInHand && gc->itemInHand->name == kCanNames[id] && actionScene) actionScene->setActive(true);
}

void Items_to_ActWith::UsePump() {
  GameController* gc = GameController::Instance();
  References* r = References::Instance();
  if (!gc || !r) return;
  // The car's position is tested before the cash, so a player without money is still told to bring
  // the car first.
  if (!gc->isCarAtPump) {
    startRoutine(ShowPumpHint());
  } else if (Keys::cash.get() >= kFillUpPrice) {
    setText(r->totalCashText, std::to_string(gc->playerTotalCash));
    setText(r->cashTxt, std::to_string(gc->playerTotalCash));
    if (actionScene) actionScene->setActive(true);
  } else {
    NoItemInhand();
  }
}

// The hint is shown through its panel, which the hint line's own timer may hide.
dl::Routine Items_to_ActWith::ShowPumpHint() {
  References* r = References::Instance();
  if (!r || !r->helperTxt) co_return;
  dl::Ref<dl::Object> panel = r->helperTxt->object().parent();
  r->helperTxt->text = "Take your car to the gas pump";
  r->helperTxt->object().setActive(true);
  if (panel) panel->setActive(true);
  co_await dl::WaitSeconds{kPumpHintSeconds};
  // The panel was looked up before the wait and may be gone two seconds later, so the handle is
  // tested again.
  if (panel) panel->setActive(false);
}

void Items_to_ActWith::NoItemInhand() {
  References* r = References::Instance();
  if (!r) return;
  if (isTank(id)) setText(r->helperTxt, kBuyHints[id]);
  else if (id == kPump && r->noMoneyPanel) r->noMoneyPanel->setActive(true);
}

void Items_to_ActWith::GetItemName() {
  References* r = References::Instance();
  if (!r || !isTank(id)) return;
  // Without a gauge the earlier name stays, and the pump keeps the name from its scene data.
  if (dl::Image* gauge = gaugeOf(*r, id)) itemName = TankText(id, gauge->fillAmount);
}

// The id must be 0 to 2. For id 1, a reading of 42 gives "Coolant Tank:" with "42%" on the next
// line; 100 and 0 become words.
std::string Items_to_ActWith::TankText(int id, float fill) {
  std::string text = std::string(kTankWords[id]) + " Tank:\n";
  int percent = GaugePercent(fill);
  if (percent == 100) return text + "Full";
  if (percent == 0) return text + "Empty";
  return text + std::to_string(percent) + "%";
}

DL_COMPONENT(Items_to_ActWith) {
  cls.field("itemName", &Items_to_ActWith::itemName)
      .field("id", &Items_to_ActWith::id)
      .field("actionScene", &Items_to_ActWith::actionScene)
      .op("PickUpItem", &Items_to_ActWith::PickUpItem)
      .op("NoItemInhand", &Items_to_ActWith::NoItemInhand)
      .op("GetItemName", &Items_to_ActWith::GetItemName);
}
