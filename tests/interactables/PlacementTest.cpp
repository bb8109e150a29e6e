/*
 * Checks how scattered objects are chosen from lists of candidates and which ones end up showing.
 * The placement functions are static and work on lists the tests create themselves, drawing from
 * the seeded Random and reporting through the log. The last test instead attaches the component
 * and lets a frame start it, to see how the saved run flag affects the village and the road.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "interactables/InteractablesFixture.h"
#include "interactables/ObjectsHandler.h"
#include "platform/Log.h"
#include "platform/Random.h"

namespace dl::test {

class PlacementTest : public InteractablesTest {
 protected:
  ObjectsHandler::ObjectList candidates(int count) {
    ObjectsHandler::ObjectList list;
    for (int i = 0; i < count; ++i) list.emplace_back(engine().createObject("Candidate" + std::to_string(i)));
    return list;
  }
  // Counts by the object's own flag, which is what placement switches, regardless of parents.
  static int shown(const ObjectsHandler::ObjectList& list) {
    return static_cast<int>(std::count_if(list.begin(), list.end(), [](auto& o) { return o->activeSelf(); }));
  }
};

TEST_F(PlacementTest, ShowsNPlusOneDistinctCandidatesAndHidesTheRest) {
  startScene();
  auto plants = candidates(12);
  std::vector<int> chosen;
  for (uint32_t seed = 0; seed < 30; ++seed) {
    Random::seed(seed);
    Log::clear();
    ObjectsHandler::PlaceWithoutRepeat(plants, chosen, 5, 10, "noOfPumps: ");
    // The log was cleared just before, so its first line belongs to this call. The prefix is 11
    // characters long, which leaves the drawn number. With n from 5 to 9, six to ten of the twelve
    // plants must show.
    int n = std::stoi(Log::lines().at(0).substr(11));
    EXPECT_GE(n, 5);
    EXPECT_LT(n, 10);
    EXPECT_EQ(static_cast<int>(chosen.size()), n + 1);
    EXPECT_EQ(std::set<int>(chosen.begin(), chosen.end()).size(), chosen.size());
    EXPECT_EQ(shown(plants), n + 1);
    for (int i : chosen) EXPECT_TRUE(plants[i]->activeSelf());
  }
}

TEST_F(PlacementTest, TooFewCandidatesShowAllThereAreAndSaySo) {
  startScene();
  auto shops = candidates(2);
  // The leftover 7 is not a valid index for two shops, so a size of 2 shows that old choices are
  // dropped first.
  std::vector<int> chosen{7};
  Random::seed(4);
  ObjectsHandler::PlaceWithoutRepeat(shops, chosen, 5, 10, "noOfShops: ");
  EXPECT_EQ(chosen.size(), 2u);
  EXPECT_EQ(shown(shops), 2);
  EXPECT_TRUE(std::any_of(Log::lines().begin(), Log::lines().end(),
                          [](const std::string& l) { return l.starts_with("only 2 candidates for "); }));
  auto none = candidates(0);
  ObjectsHandler::PlaceWithoutRepeat(none, chosen, 1, 4, "noOfShops: ");
  EXPECT_TRUE(chosen.empty());
}

TEST_F(PlacementTest, WaterBottlesAreAddedWithoutHidingEarlierOnes) {
  startScene();
  auto bottles = candidates(3);
  for (auto& b : bottles) b->setActive(false);
  // Twenty draws make it all but certain that both bottles come up, and both must stay visible
  // although later calls chose again.
  for (int i = 0; i < 20; ++i) ObjectsHandler::PlaceOneOfTwo(bottles, "noOfwaterBottles: ");
  EXPECT_TRUE(bottles[0]->activeSelf());
  EXPECT_TRUE(bottles[1]->activeSelf());
  EXPECT_FALSE(bottles[2]->activeSelf()) << "only the first two are ever placed";
}

class FirstRunPlacementTest : public PlacementTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FirstRunPlacementTest, OnlyTheFirstRunShowsTheVillageAndHidesTheSecondRoadBlock) {
  bool firstRun = GetParam();
  startScene(firstRun ? 0 : 1);
  Object* village = engine().createObject("Village");
  village->setActive(false);
  auto* placer = engine().createObject("Placer")->addComponent<ObjectsHandler>();
  // Assigned before the frame below, because the component acts on the village when it starts.
  placer->village = village;
  runFrames(1);
  EXPECT_EQ(village->activeSelf(), firstRun);
  EXPECT_EQ(active("/Road/Block1"), !firstRun);
  placer->SetObjects(2);
  EXPECT_FALSE(village->activeSelf()) << "any placement hides the village";
}

INSTANTIATE_TEST_SUITE_P(Runs, FirstRunPlacementTest, ::testing::Bool());

}  // namespace dl::test
