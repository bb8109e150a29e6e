/*
 * Moves the player along z and checks when the wrong-way warning appears and goes. A check runs
 * once a second and compares the distance to the current section's point; a warning follows three
 * seconds later if the player is in the car and still going away. Tests therefore stop just before
 * and just after these moments.
 */
#include "guidance/WrongTurnAlert.h"

#include <gtest/gtest.h>

#include "wildlife/GameSceneFixture.h"

namespace dl::test {
namespace {

constexpr float kStep = 1.0f / 64;

class WrongTurnAlertTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    load(R"({"name": "Check", "components": [{"type": "WrongTurnAlert"}]})");
    Keys::istTimeStart.set(1);
    runFrames(1, kStep);
    player().setPosition({0, 0, -15});  // away from where a returning start puts the player
  }
  Object& player() { return *find("/Player"); }
  /// Moves the player along z at `speed` units a second for `seconds`.
  void drive(float speed, float seconds) {
    double until = engine().time() + seconds;
    while (engine().time() < until - 1e-9) {
      // At speed 10 this is 10 / 64 = 0.15625 units a frame, so each check sees a clear change of
      // distance.
      player().setPosition(player().position() + Vec3{0, 0, speed * kStep});
      runFrames(1, kStep);
    }
  }
  // The text alone is not enough, since it can remain in a widget that has been hidden.
  bool warning() { return text("/HUD/HintPanel/HelperText").text == "Wrong Way!" && active("/HUD/HintPanel/HelperText"); }
};

TEST_F(WrongTurnAlertTest, DrivingAwayWarnsThreeSecondsAfterTheFirstCheckThatSawIt) {
  controller().isPlayerInCar = true;
  drive(-10, 3.9f);
  EXPECT_FALSE(warning());
  // The first check at 1 s plus the wait of 3 s gives 4 s, between the stops at 3.9 s and 4.05 s.
  drive(-10, 0.15f);
  EXPECT_TRUE(warning()) << "the first check at 1 s always counts as going away";
  EXPECT_TRUE(active("/HUD/HintPanel"));
  EXPECT_TRUE(find("/Check")->getComponent<WrongTurnAlert>()->isWrongWay);
}

TEST_F(WrongTurnAlertTest, TurningTowardsThePointHidesItAtTheNextCheck) {
  controller().isPlayerInCar = true;
  drive(-10, 4.2f);
  ASSERT_TRUE(warning());
  drive(10, 0.7f);
  EXPECT_TRUE(warning()) << "until the check at 5 s";
  drive(10, 0.2f);
  EXPECT_FALSE(active("/HUD/HintPanel/HelperText"));
  EXPECT_FALSE(active("/HUD/HintPanel")) << "no empty panel stays behind";
  // Checks made before the turn have warnings due up to about 7 s; this drive runs past them.
  drive(10, 4);
  EXPECT_FALSE(warning()) << "the warnings still due find the player going the right way";
}

TEST_F(WrongTurnAlertTest, OnFootTheWarningNeverShows) {
  drive(-10, 8);
  EXPECT_FALSE(warning());
  // The log shows that the checks did run, so the missing warning is due to being on foot.
  EXPECT_TRUE(logged("envirmntNumber: 0"));
}

TEST_F(WrongTurnAlertTest, ItMeasuresToThePointOfTheSectionPlacedLast) {
  controller().envirmntNumber = 1;
  player().setPosition({0, 0, 0});
  runFor(1.05f, kStep);
  auto& check = *find("/Check")->getComponent<WrongTurnAlert>();
  EXPECT_NEAR(check.dist, 100, 1e-3f) << "Point1 is 100 units along x";
  EXPECT_TRUE(logged("envirmntNumber: 1"));
}

}  // namespace
}  // namespace dl::test
