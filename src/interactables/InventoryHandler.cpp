/*
 * Runs the trade in a loop: SetNextDemand picks a resource, a count and a price and shows the
 * matching panel; SellItem checks the stock, takes the goods and starts the payout; ItemsSold
 * schedules the next demand. The resource id indexes the counts, their saved keys, the texts, the
 * prices and the panels alike, so these lists must keep one order. The demand's fields are shared
 * by the steps, which makes the order of choosing, counting and pricing matter. The payout routine
 * runs beside this loop and locks selling until it ends.
 */
#include "interactables/InventoryHandler.h"

#include <array>
#include <string>

#include "core/GameController.h"
#include "core/References.h"
#include "core/SavedKeys.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Registration.h"
#include "platform/animation/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/kits/Tween.h"
#include "services/AdsManager.h"
#include "services/AppReviewManager.h"

namespace {

constexpr int kWater = 0, kFiber = 1, kFlint = 2, kMeat = 3, kSkin = 4;

// Entry order is the resource id, here and in the notices below; a new resource needs an entry in
// both.
const std::array<const IntKey*, InventoryHandler::kItemCount> kCountKeys{
    &Keys::noOfWaterBottles, &Keys::noOfFiber, &Keys::noOfFlint, &Keys::noOfMeat, &Keys::noOfSkin};
constexpr std::array<const char*, InventoryHandler::kItemCount> kTakenNotices{
    "Water taken", "Fiber taken", "Flint taken", "Meat taken", "Skin taken"};

template <typename T>
T* entry(const std::vector<dl::Ref<T>>& list, int index) {
  // A list shorter than the resources yields null, and the helpers below then do nothing.
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index].get() : nullptr;
}

void setActive(const dl::Ref<dl::Object>& o, bool on) {
  if (o) o->setActive(on);
}

void replayTween(dl::Object* o) {
  if (auto* tween = o ? o->getComponent<dl::Tween>() : nullptr) tween->Restart();
}

void setText(dl::Text* text, int value) {
  if (text) text->text = std::to_string(value);
}

void cashIn(int amount) {
  if (GameController* gc = GameController::Instance()) gc->UpdateCash(amount);
}

}  // namespace

void InventoryHandler::awake() { instance = this; }

void InventoryHandler::onDestroy() {
  // Clears the shared pointer only while it is still this handler's own.
  if (instance == this) instance = nullptr;
}

// A payout cut short by the handler going away must not lock the sell buttons.
void InventoryHandler::onDisable() { payingOut = false; }

void InventoryHandler::start() {
  noOfDemand = Keys::noOfDemand.get();
  // Scene data may hold a list of another length; AddToCount and ShowCount index it unchecked, so
  // it must have all five entries.
  numberOfItems_Inv.resize(kItemCount);
  for (int id = 0; id < kItemCount; ++id) {
    numberOfItems_Inv[id] = kCountKeys[id]->get();
    ShowCount(id);
  }
  // With any other saved value no demand is scheduled here, and the first one waits for a call to
  // SetNextDemand.
  if (Keys::istTimeStart.get() == 1) invoke("SetNextDemand", kFirstDemandDelay);
}

// An animal's id 5 is split into one meat and one skin, each counted and saved by itself. Ids
// outside 0 to 5 are ignored.
void InventoryHandler::UpdateInventoryOnItemTaken(int id) {
  if (id == kMeatAndSkin) {
    AddToCount(kMeat, 1);
    AddToCount(kSkin, 1);
    ShowTakenNotice("Meat,Skin taken");
  } else if (id >= 0 && id < kItemCount) {
    AddToCount(id, 1);
    ShowTakenNotice(kTakenNotices[id]);
  }
}

// Changes the count in memory, in the saved progress and on screen together; a sale passes a
// negative amount. The id is not checked here, so callers must keep it within 0 to 4.
void InventoryHandler::AddToCount(int id, int amount) {
  numberOfItems_Inv[id] += amount;
  kCountKeys[id]->set(numberOfItems_Inv[id]);
  ShowCount(id);
}

void InventoryHandler::ShowCount(int id) { setText(entry(noOfItems_invText, id), numberOfItems_Inv[id]); }

void InventoryHandler::ShowTakenNotice(const char* notice) {
  References* r = References::Instance();
  if (!r || !r->telletTxt) return;
  r->telletTxt->text = notice;
  dl::Object& line = r->telletTxt->object();
  line.setActive(true);
  if (auto* animator = line.getComponent<dl::Animator>()) animator->setBool("animate", true);
}

void InventoryHandler::SetNextDemand() {
  AnnounceDemand();
  // Has to come before DemandCount, because it raises noOfDemand. For the third scripted demand
  // noOfDemand goes from 2 to 3, the item is 2 (flint), and DemandCount(2, 3) gives 5; at a unit
  // price of 20 the demand is worth 100.
  demandNumber = ChooseDemandItem();
  dl::Log::write("----DemandNumber---" + std::to_string(demandNumber));
  toSellItemsNumber = DemandCount(demandNumber, noOfDemand, toSellItemsNumber);
  ShowFirstTimeTutorial(demandNumber);
  dl::Log::write("----toSellItemsNumber---" + std::to_string(toSellItemsNumber));
  // An item without a price entry is priced at 0.
  int unitPrice = demandNumber >= 0 && demandNumber < static_cast<int>(Item_price.size()) ? Item_price[demandNumber] : 0;
  itemFinalPice = toSellItemsNumber * unitPrice;
  dl::Log::write("----itemFinalPice---" + std::to_string(itemFinalPice));
  ShowDemandPanel();
}

void InventoryHandler::AnnounceDemand() {
  References* r = References::Instance();
  if (r) {
    setActive(r->demandTeller, true);
    setActive(r->demandTeller1, true);
    replayTween(r->demandTeller.get());
    // Switching the object on does not show it while a parent is off, so its tween is replayed
    // only when it can be seen.
    if (r->demandTeller1 && r->demandTeller1->activeInHierarchy()) replayTween(r->demandTeller1.get());
  }
  setActive(greaTJobTxt, false);
}

int InventoryHandler::ChooseDemandItem() {
  if (noOfDemand >= kScriptedDemands) return dl::Random::range(0, static_cast<int>(sellPanels.size()));
  // Saved when the demand is issued, not when it is met, so a restart goes on to the next scripted
  // one. The counter stops at 5.
  Keys::noOfDemand.set(++noOfDemand);
  return noOfDemand - 1;
}

// The scripted demands ask for 3 water, 4 fibre, 5 flint, 1 meat and 1 skin; later
// ones draw their count, and a skin demand after the script always asks for one.
int InventoryHandler::DemandCount(int item, int demandsIssued, int current) {
  switch (item) {
    case kWater: return demandsIssued == 1 ? 3 : dl::Random::range(10, 20);
    case kFiber: return demandsIssued == 2 ? 4 : dl::Random::range(10, 20);
    case kFlint: return demandsIssued == 3 ? 5 : dl::Random::range(10, 20);
    case kMeat: return demandsIssued == 4 ? 1 : dl::Random::range(1, 3);
    case kSkin: return demandsIssued == 5 ? 1 : dl::Random::range(1, 3);
    default: return current;
  }
}

void InventoryHandler::ShowFirstTimeTutorial(int item) {
  // Only fibre and flint have a tutorial here, entries 3 and 4 of the list, shown while their
  // saved mark is 0.
  const IntKey* shown = item == kFiber ? &Keys::is1stTimeFiber : item == kFlint ? &Keys::is1stTimeFlint : nullptr;
  if (!shown || shown->get() != 0) return;
  size_t tutorial = item == kFiber ? 3 : 4;
  if (References* r = References::Instance(); r && tutorial < r->tutorials.size()) setActive(r->tutorials[tutorial], true);
  shown->set(1);
}

void InventoryHandler::ShowDemandPanel() {
  setText(entry(sellNumberText, demandNumber), toSellItemsNumber);
  setText(entry(priceText, demandNumber), itemFinalPice);
  // Leaves only the demanded item's panel on; a number outside the list turns all of them off.
  for (int i = 0; i < static_cast<int>(sellPanels.size()); ++i) setActive(sellPanels[i], i == demandNumber);
}

// A press during a payout would sell again for nothing and queue a second demand.
void InventoryHandler::SellItem(int id) {
  if (payingOut || id < 0 || id >= kItemCount) return;
  PlayBtnSound();
  // Holding 2 when 3 are asked for shows the notice and changes nothing; holding exactly 3 sells.
  if (numberOfItems_Inv[id] < toSellItemsNumber) {
    replayTween(notEnoughInventroryTxt.get());
    setActive(notEnoughInventroryTxt, true);
    return;
  }
  UpdateInventoryAfterItemSold(id, toSellItemsNumber);
  ItemsSold(id);
  if (References* r = References::Instance()) {
    setActive(r->demandTeller, false);
    setActive(r->demandTeller1, false);
  }
}

void InventoryHandler::UpdateInventoryAfterItemSold(int id, int noOfItemsSold) {
  if (id >= 0 && id < kItemCount) AddToCount(id, -noOfItemsSold);
}

void InventoryHandler::ItemsSold(int) {
  setActive(coinsParent, true);
  // The routine reads itemFinalPice before its first wait, so it must start before the price is
  // cleared below. It gets the demand as an argument because demandNumber is reset while it still
  // has that panel to hide.
  startRoutine(StartAddingCoins(demandNumber));
  int draw = dl::Random::range(10, 30);
  itemFinalPice = 0;
  demandNumber = 0;
  invoke("SetNextDemand", NextDemandDelay(draw));
}

// Of the draws 10 to 29, only 10 gives 10 s, 11 to 20 give 20 s and 21 to 29 give 30 s.
float InventoryHandler::NextDemandDelay(int draw) { return draw == 10 ? 10.0f : draw <= 20 ? 20.0f : 30.0f; }

// The price is paid in four equal whole steps, so a remainder below 4 is lost.
// The goods are already gone from the store, so the whole price is banked with
// them at once: quitting while the coins come in loses nothing. The coins are
// only the show.
dl::Routine InventoryHandler::StartAddingCoins(int demand) {
  // Selling stays locked for about 3.2 s, the sum of the three waits, which is well under the
  // shortest 10 s delay before the scheduled demand.
  payingOut = true;
  // Integer division drops the remainder first: a price of 130 gives 32 per step and banks 128.
  cashIn(itemFinalPice / 4 * 4);
  setActive(closeBtn, false);
  co_await dl::WaitSeconds{2.0f};
  // Uses the demand passed in, since demandNumber is already 0 by now.
  setActive(entry(sellPanels, demand), false);
  setActive(greaTJobTxt, true);
  replayTween(greaTJobTxt.get());
  setActive(coinsParent, false);
  co_await dl::WaitSeconds{0.5f};
  setActive(closeBtn, true);
  AdsManager::SharedInstance()->ShowAd();
  co_await dl::WaitSeconds{0.7f};
  AppReviewManager::Request();
  payingOut = false;
}

void InventoryHandler::PlayBtnSound() {
  if (auto* sound = object().getComponent<dl::AudioSource>()) sound->play();
}

DL_COMPONENT(InventoryHandler) {
  cls.field("noOfItems_invText", &InventoryHandler::noOfItems_invText)
      .field("sellPanels", &InventoryHandler::sellPanels)
      .field("sellNumberText", &InventoryHandler::sellNumberText)
      .field("priceText", &InventoryHandler::priceText)
      .field("numberOfItems_Inv", &InventoryHandler::numberOfItems_Inv)
      .field("Item_price", &InventoryHandler::Item_price)
      .field("closeBtn", &InventoryHandler::closeBtn)
      .field("greaTJobTxt", &InventoryHandler::greaTJobTxt)
      .field("notEnoughInventroryTxt", &InventoryHandler::notEnoughInventroryTxt)
      .field("coinsParent", &InventoryHandler::coinsParent)
      .field("demandNumber", &InventoryHandler::demandNumber)
      .field("toSellItemsNumber", &InventoryHandler::toSellItemsNumber)
      .field("itemFinalPice", &InventoryHandler::itemFinalPice)
      .field("noOfDemand", &InventoryHandler::noOfDemand)
      .op("UpdateInventoryOnItemTaken", &InventoryHandler::UpdateInventoryOnItemTaken)
      .op("SetNextDemand", &InventoryHandler::SetNextDemand)
      .op("SellItem", &InventoryHandler::SellItem)
      .op("ItemsSold", &InventoryHandler::ItemsSold)
      .op("PlayBtnSound", &InventoryHandler::PlayBtnSound);
}
