/*
 * Builds a scene with two sets of spawn points and checks how the placer fills them with randomly
 * drawn numbers of animals. Starting the scene fills the first set; SetAnimals(0) fills the
 * second, and the other ids tried here fill the first again. The placer keeps a list of animals
 * beside a list of point indexes, and the two must match entry by entry. Placing a set again
 * removes its earlier animals, and since removal takes effect with a frame, tests run one before
 * counting what stands on the points.
 */
#include "wildlife/AnimalsHandler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"

namespace dl::test {
namespace {

// Spawn points: four harmful and five simple ones per set, each turned its own way.
std::string points(const std::string& group, int count, float z) {
  // Point i lies at x = 10 * i and is turned 30 * i degrees, so P2 is at x 20 facing 60. The
  // different turns let a test see whether a copy took its own point's direction.
  std::string out = R"({"name": ")" + group + R"(", "children": [)";
  for (int i = 0; i < count; ++i)
    out += std::string(i ? ", " : "") + R"({"name": "P)" + std::to_string(i) + R"(", "position": [)" +
           std::to_string(10 * i) + ", 0, " + std::to_string(z) + R"(], "rotation": [0, )" + std::to_string(30 * i) +
           ", 0]}";
  return out + "]}";
}

// Must produce the same names as points(), as the placer's pose lists are filled from these paths.
std::vector<std::string> paths(const std::string& group, int count) {
  std::vector<std::string> out;
  for (int i = 0; i < count; ++i) out.push_back("/Points/" + group + "/P" + std::to_string(i));
  return out;
}

// Writes a JSON array of strings, so {a, b} becomes ["a", "b"]. Items are not escaped, which is
// enough for plain scene paths.
std::string list(const std::vector<std::string>& items) {
  std::string out = "[";
  for (size_t i = 0; i < items.size(); ++i) out += (i ? ", \"" : "\"") + items[i] + "\"";
  return out + "]";
}

class AnimalsHandlerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    assets.write("resources/TestLion.json", R"({"object": {"name": "Lion"}})");
    assets.write("resources/TestDeer.json", R"({"object": {"name": "Deer"}})");
  }
  // The arguments change the first set; the second keeps four harmful and five simple points. The
  // frame at the end lets the placer start and make its first placement.
  void startWith(int harmful = 4, int simple = 5, const std::string& simpleTemplates = R"(["@TestDeer"])") {
    std::string scene = R"({"objects": [{"name": "Points", "children": [)" + points("Harmful", harmful, 0) + ", " +
                        points("Simple", simple, 20) + ", " + points("Harmful1", 4, 40) + ", " +
                        points("Simple1", 5, 60) + R"(]},
      {"name": "Placer", "components": [{"type": "AnimalsHandler", "harmfullAnimals": ["@TestLion"],
        "simpleAnimals": )" + simpleTemplates + R"(, "harmfullPoses": )" + list(paths("Harmful", harmful)) +
                        R"(, "simplePoses": )" + list(paths("Simple", simple)) +
                        R"(, "harmfullPoses1": )" + list(paths("Harmful1", 4)) +
                        R"(, "simplePoses1": )" + list(paths("Simple1", 5)) + "}]}]}";
    startEngine(scene);
    runFrames(1);
  }
  AnimalsHandler& placer() { return *component<AnimalsHandler>("/Placer"); }

  /// The animals standing on a group's spawn points after the frame's removals.
  int standing(const std::string& group) {
    int n = 0;
    // Stops at the first number that has no point, so the group's points must be numbered without
    // gaps. Animals are children of their point, which makes the child count the number standing
    // there.
    for (size_t i = 0; Object* point = find("/Points/" + group + "/P" + std::to_string(i)); ++i)
      n += static_cast<int>(point->childCount());
    return n;
  }
};

void expectOnePerPoint(const AnimalsHandler::ObjectList& animals, const std::vector<int>& used,
                       const AnimalsHandler::ObjectList& poses) {
  ASSERT_EQ(animals.size(), used.size());
  // A set drops repeats: indexes {0, 2, 2} shrink to two entries against three, and the sizes
  // differ.
  std::set<int> distinct(used.begin(), used.end());
  EXPECT_EQ(distinct.size(), used.size()) << "two animals of a kind on one spawn point";
  for (size_t i = 0; i < animals.size(); ++i) {
    ASSERT_TRUE(animals[i]);
    // Entry i of the index list names the point that animal i must hang under.
    EXPECT_EQ(animals[i]->parent(), poses[used[i]].get());
  }
}

TEST_F(AnimalsHandlerTest, SceneStartPlacesTheFirstSetOnly) {
  startWith();
  EXPECT_EQ(AnimalsHandler::instance, &placer());
  // Two or three harmful and two to four simple animals may be drawn, so the checks use ranges and
  // then compare the lists with the number actually drawn.
  EXPECT_GE(placer().noOfHarmfulAnimals, 2);
  EXPECT_LE(placer().noOfHarmfulAnimals, 3);
  EXPECT_GE(placer().noOfSimpleAnimals, 2);
  EXPECT_LE(placer().noOfSimpleAnimals, 4);
  EXPECT_EQ(static_cast<int>(placer().animalsH.size()), placer().noOfHarmfulAnimals);
  EXPECT_EQ(static_cast<int>(placer().animalsS.size()), placer().noOfSimpleAnimals);
  EXPECT_TRUE(placer().animalsH1.empty());
  EXPECT_TRUE(placer().animalsS1.empty());
  EXPECT_EQ(placer().animalsH[0]->name, "Lion");
  EXPECT_EQ(placer().animalsS[0]->name, "Deer");
  EXPECT_TRUE(logged("noOfHarmfulAnimals: " + std::to_string(placer().noOfHarmfulAnimals)));
  EXPECT_TRUE(logged("noOfSimpleAnimals: " + std::to_string(placer().noOfSimpleAnimals)));
  EXPECT_TRUE(logged("in noOfSimpleAnimals>0"));
  // One line per deer is expected, and the total is exact because a single placement has happened
  // so far.
  EXPECT_EQ(std::count(Log::lines().begin(), Log::lines().end(), "animal instance: Deer"),
            placer().noOfSimpleAnimals);
}

TEST_F(AnimalsHandlerTest, NoTwoAnimalsOfAKindShareASpawnPointWhateverTheDraws) {
  startWith();
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    // Fixed seeds make a failing draw repeatable, and the loop takes in many different counts and
    // orders.
    Random::seed(seed);
    placer().SetAnimals(1);
    placer().SetAnimals(0);
    expectOnePerPoint(placer().animalsH, placer().harmfulPosesList, placer().harmfullPoses);
    expectOnePerPoint(placer().animalsS, placer().simplePosesList, placer().simplePoses);
    expectOnePerPoint(placer().animalsH1, placer().harmfulPosesList1, placer().harmfullPoses1);
    expectOnePerPoint(placer().animalsS1, placer().simplePosesList1, placer().simplePoses1);
    runFrames(1);
  }
}

TEST_F(AnimalsHandlerTest, PlacingASetAgainLeavesOnlyItsNewAnimals) {
  startWith();
  // Fills the second set once beforehand, so that even the first round has old animals to replace.
  placer().SetAnimals(0);
  runFrames(1);
  for (int round = 0; round < 5; ++round) {
    placer().SetAnimals(0);
    runFrames(1);
    // The number is drawn anew each round, so the count is compared with the current one;
    // leftovers would push it higher.
    EXPECT_EQ(standing("Harmful1"), placer().noOfHarmfulAnimals1);
    EXPECT_EQ(standing("Simple1"), placer().noOfSimpleAnimals1);
  }
  EXPECT_TRUE(logged("noOfHarmfulAnimals1: " + std::to_string(placer().noOfHarmfulAnimals1)));
  EXPECT_TRUE(logged("in noOfSimpleAnimals1>0"));
}

TEST_F(AnimalsHandlerTest, EachIdPlacesItsOwnSetAndLeavesTheOtherAlone) {
  startWith();
  placer().SetAnimals(0);
  runFrames(1);
  // These are copies, so they still refer to the old animals after the placer refills its lists.
  // An entry tests false once its object is destroyed.
  AnimalsHandler::ObjectList first = placer().animalsS, second = placer().animalsS1;
  placer().SetAnimals(0);
  runFrames(1);
  for (auto& deer : first) EXPECT_TRUE(deer) << "the first set stays where it is";
  for (auto& deer : second) EXPECT_FALSE(deer) << "the second set was placed anew";
  second = placer().animalsS1;
  // An id other than 0 or 1 is treated like 1 and places the first set.
  placer().SetAnimals(7);
  runFrames(1);
  for (auto& deer : second) EXPECT_TRUE(deer);
  for (auto& deer : first) EXPECT_FALSE(deer);
  EXPECT_EQ(standing("Simple"), placer().noOfSimpleAnimals);
}

TEST_F(AnimalsHandlerTest, ThreeHarmfulPointsForThreeAnimalsAreAllUsed) {
  startWith(3);
  int full = 0;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    Random::seed(seed);
    placer().SetHarmfulAnimalPositions();
    // Seeds that draw two animals are passed over. The count of full draws, checked after the
    // loop, keeps the test from passing without having compared anything.
    if (placer().noOfHarmfulAnimals != 3) continue;
    ++full;
    std::vector<int> used = placer().harmfulPosesList;
    // The points are drawn in random order, so the indexes are sorted before the comparison.
    std::sort(used.begin(), used.end());
    EXPECT_EQ(used, (std::vector<int>{0, 1, 2}));
  }
  EXPECT_GT(full, 0);
}

TEST_F(AnimalsHandlerTest, TooFewSpawnPointsCapThePlacementAndSayWhy) {
  // At least two simple animals would normally be drawn, so a single point is sure to hit the cap.
  startWith(4, 1);
  EXPECT_EQ(placer().animalsS.size(), 1u);
  EXPECT_TRUE(logged("noOfSimpleAnimals capped at 1: too few spawn points"));
}

TEST_F(AnimalsHandlerTest, NoTemplatesPlaceNothing) {
  startWith(4, 5, "[]");
  EXPECT_TRUE(placer().animalsS.empty());
  // Five points are free here, yet having no template also brings the cap to 0 and logs the same
  // message. The harmful animals are placed as usual.
  EXPECT_TRUE(logged("noOfSimpleAnimals capped at 0: too few spawn points"));
  EXPECT_FALSE(placer().animalsH.empty());
}

TEST_F(AnimalsHandlerTest, AnAnimalGoneBeforeItsSetIsPlacedAgainDisturbsNothing) {
  startWith();
  // The placer's list still holds an entry for the destroyed deer, and the next placement has to
  // get past it while clearing the old set.
  engine().destroy(placer().animalsS[0].get());
  runFrames(1);
  placer().SetAnimals(1);
  runFrames(1);
  EXPECT_EQ(standing("Simple"), placer().noOfSimpleAnimals);
  EXPECT_EQ(standing("Harmful"), placer().noOfHarmfulAnimals);
}

TEST_F(AnimalsHandlerTest, ACopyStandsOnItsPointFacingThePointsWay) {
  startWith();
  for (auto& animal : placer().animalsH) {
    Object* point = animal->parent();
    EXPECT_EQ(animal->position(), point->position());
    // Angles are compared with a small tolerance, since a rotation may not convert back to exactly
    // the same degrees.
    EXPECT_NEAR(animal->eulerAngles().y, point->eulerAngles().y, 1e-3f);
  }
}

}  // namespace
}  // namespace dl::test
