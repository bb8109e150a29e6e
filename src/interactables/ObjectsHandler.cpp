/*
 * Randomly shows part of two parallel sets of scene objects, the plain one and the one whose names
 * end in 1. start() fills the plain set; later SetObjects refills one set, chosen by its id.
 * Plants, stones and shops go through PlaceWithoutRepeat, which resets its candidates on each call
 * and notes the shown indices in the matching list, while water bottles go through PlaceOneOfTwo,
 * which keeps no record.
 */
#include "interactables/ObjectsHandler.h"

#include <algorithm>

#include "core/References.h"
#include "core/SavedKeys.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Registration.h"

namespace {

// The upper bounds are exclusive and one more object is shown than the number drawn: 5 to 9 drawn
// gives 6 to 10 plants or stones, and 1 to 3 drawn gives 2 to 4 shops.
constexpr int kPlantsFrom = 5, kPlantsTo = 10;
constexpr int kShopsFrom = 1, kShopsTo = 4;

// Empty references are skipped, so a list may hold gaps; a gap that is drawn still counts as one
// of the picks.
void setActive(const dl::Ref<dl::Object>& o, bool on) {
  if (o) o->setActive(on);
}

}  // namespace

void ObjectsHandler::onDestroy() {
  // Clears the pointer only while it still names this object, so a handler that has since
  // registered itself in awake stays reachable.
  if (instance == this) instance = nullptr;
}

void ObjectsHandler::start() {
  for (auto* list : {&fiberTreeList, &fiberTreeList1, &flintStonesList, &flintStonesList1, &shopsList, &shopsList1})
    list->clear();
  // A stored value of 0 marks the first run: the village is then shown and the second way blocker
  // is off; on later runs the blocker is on and the village is left as the scene has it.
  bool firstRun = Keys::istTimeStart.get() == 0;
  if (firstRun) setActive(village, true);
  if (References* r = References::Instance(); r && r->wayBlocker.size() > 1) setActive(r->wayBlocker[1], !firstRun);
  EnablefiberTree();
  EnableFlintStones();
  EnableShops();
  EnableWaterBottles();
}

// Id 0 selects the set ending in 1 and every other id the plain set. The village is hidden either
// way.
void ObjectsHandler::SetObjects(int id) {
  if (id == 0) {
    EnablefiberTree1();
    EnableFlintStones1();
    EnableShops1();
    EnableWaterBottles1();
  } else {
    EnablefiberTree();
    EnableFlintStones();
    EnableShops();
    EnableWaterBottles();
  }
  setActive(village, false);
}

void ObjectsHandler::EnablefiberTree() {
  PlaceWithoutRepeat(fiberTrees, fiberTreeList, kPlantsFrom, kPlantsTo, "noOfPumps: ");
}
void ObjectsHandler::EnablefiberTree1() {
  PlaceWithoutRepeat(fiberTrees1, fiberTreeList1, kPlantsFrom, kPlantsTo, "noOfPumps1: ");
}
void ObjectsHandler::EnableFlintStones() {
  PlaceWithoutRepeat(flintStones, flintStonesList, kPlantsFrom, kPlantsTo, "noOfPumps: ");
}
void ObjectsHandler::EnableFlintStones1() {
  PlaceWithoutRepeat(flintStones1, flintStonesList1, kPlantsFrom, kPlantsTo, "noOfPumps: ");
}
void ObjectsHandler::EnableShops() { PlaceWithoutRepeat(shops, shopsList, kShopsFrom, kShopsTo, "noOfShops: "); }
void ObjectsHandler::EnableShops1() { PlaceWithoutRepeat(shops1, shopsList1, kShopsFrom, kShopsTo, "noOfShops1: "); }
void ObjectsHandler::EnableWaterBottles() { PlaceOneOfTwo(waterBottles, "noOfwaterBottles: "); }
void ObjectsHandler::EnableWaterBottles1() { PlaceOneOfTwo(waterBottles1, "noOfwaterBottles1: "); }

void ObjectsHandler::PlaceWithoutRepeat(const ObjectList& candidates, std::vector<int>& chosen, int drawFrom,
                                        int drawTo, const std::string& label) {
  chosen.clear();
  for (const auto& candidate : candidates) setActive(candidate, false);
  int n = dl::Random::range(drawFrom, drawTo);
  dl::Log::write(label + std::to_string(n));
  int count = static_cast<int>(candidates.size());
  // Capping the picks at the number of candidates lets the loop below end, since it accepts
  // distinct indices only. With 7 drawn and 6 candidates, 8 are wanted and all 6 are shown; with
  // an empty list no index is drawn.
  int picks = std::min(n + 1, count);
  if (picks < n + 1)
    dl::Log::write("only " + std::to_string(count) + " candidates for " + std::to_string(n + 1) + " picks");
  while (static_cast<int>(chosen.size()) < picks) {
    int index = dl::Random::range(0, count);
    // A repeated index is thrown away and drawn again, so the loop can take more turns than there
    // are picks.
    if (std::find(chosen.begin(), chosen.end(), index) != chosen.end()) continue;
    setActive(candidates[index], true);
    chosen.push_back(index);
  }
}

void ObjectsHandler::PlaceOneOfTwo(const ObjectList& candidates, const std::string& label) {
  int index = dl::Random::range(0, 2);
  // The draw is 0 or 1 whatever the list's length, so a list of one shows nothing when 1 comes up,
  // and the log still records the 1.
  if (index < static_cast<int>(candidates.size())) setActive(candidates[index], true);
  dl::Log::write(label + std::to_string(index));
}

DL_COMPONENT(ObjectsHandler) {
  cls.field("fiberTrees", &ObjectsHandler::fiberTrees)
      .field("fiberTrees1", &ObjectsHandler::fiberTrees1)
      .field("flintStones", &ObjectsHandler::flintStones)
      .field("flintStones1", &ObjectsHandler::flintStones1)
      .field("shops", &ObjectsHandler::shops)
      .field("shops1", &ObjectsHandler::shops1)
      .field("waterBottles", &ObjectsHandler::waterBottles)
      .field("waterBottles1", &ObjectsHandler::waterBottles1)
      .field("village", &ObjectsHandler::village)
      .field("fiberTreeList", &ObjectsHandler::fiberTreeList)
      .field("fiberTreeList1", &ObjectsHandler::fiberTreeList1)
      .field("flintStonesList", &ObjectsHandler::flintStonesList)
      .field("flintStonesList1", &ObjectsHandler::flintStonesList1)
      .field("shopsList", &ObjectsHandler::shopsList)
      .field("shopsList1", &ObjectsHandler::shopsList1)
      .op("SetObjects", &ObjectsHandler::SetObjects)
      .op("EnablefiberTree", &ObjectsHandler::EnablefiberTree)
      .op("EnablefiberTree1", &ObjectsHandler::EnablefiberTree1)
      .op("EnableFlintStones", &ObjectsHandler::EnableFlintStones)
      .op("EnableFlintStones1", &ObjectsHandler::EnableFlintStones1)
      .op("EnableShops", &ObjectsHandler::EnableShops)
      .op("EnableShops1", &ObjectsHandler::EnableShops1)
      .op("EnableWaterBottles", &ObjectsHandler::EnableWaterBottles)
      .op("EnableWaterBottles1", &ObjectsHandler::EnableWaterBottles1);
}
