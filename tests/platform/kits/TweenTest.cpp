/*
 * Runs a one-second Tween on a single panel and compares the panel's transform after a set number
 * of frames. The tween starts when the object is enabled or when Restart is called, directly or as
 * a message, and sixty frames make about one second.
 */
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/kits/Tween.h"

namespace dl::test {
namespace {

class TweenTest : public EngineTest {
 protected:
  // The panel's own scale of 3 matches neither end of the tween, so an untouched panel can be told
  // from one at the start (0) or the end (2).
  void startPanel(bool playOnEnable, int kind = 0) {
    startEngine(R"({"objects": [{"name": "Panel", "scale": [3, 3, 3], "components": [
      {"type": "Tween", "kind": )" + std::to_string(kind) + R"(, "duration": 1, "from": [0, 0, 0], "to": [2, 2, 2],
       "playOnEnable": )" + (playOnEnable ? "true" : "false") + "}]}]}");
  }
  Object& panel() { return *find("/Panel"); }
  Tween& tween() { return *component<Tween>("/Panel"); }
};

TEST_F(TweenTest, PlaysOnEnableFromTheStartToTheEnd) {
  startPanel(true);
  runFrames(30);
  EXPECT_NEAR(panel().localScale().x, 1, 0.05f);
  runFrames(60);
  EXPECT_EQ(panel().localScale(), (Vec3{2, 2, 2}));
  EXPECT_FALSE(tween().playing());
}

TEST_F(TweenTest, RestartReplaysFromTheStart) {
  startPanel(false);
  runFrames(30);
  EXPECT_EQ(panel().localScale(), (Vec3{3, 3, 3}));  // untouched until asked
  panel().sendMessage("Restart");
  EXPECT_EQ(panel().localScale(), (Vec3{0, 0, 0}));
  runFrames(90);
  EXPECT_EQ(panel().localScale(), (Vec3{2, 2, 2}));
  tween().Restart();
  runFrames(15);
  // A quarter of the second has passed, and a quarter of the way from 0 to 2 is 0.5.
  EXPECT_NEAR(panel().localScale().x, 0.5f, 0.05f);
  EXPECT_TRUE(tween().playing());
}

TEST_F(TweenTest, ADelayHoldsTheStartUntilItIsOver) {
  startPanel(true);
  tween().delay = 0.5f;
  tween().Restart();
  // One frame short of the half-second delay: the start value is already applied and playing() is
  // true, though nothing moves yet.
  runFrames(29);
  EXPECT_EQ(panel().localScale(), (Vec3{0, 0, 0}));
  EXPECT_TRUE(tween().playing());
  runFrames(31);  // half a second into the tween itself
  EXPECT_NEAR(panel().localScale().x, 1, 0.05f);
  runFrames(31);
  EXPECT_EQ(panel().localScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, ReenablingTheObjectPlaysItAgain) {
  startPanel(true);
  runFrames(90);
  panel().setActive(false);
  panel().setActive(true);
  EXPECT_EQ(panel().localScale(), (Vec3{0, 0, 0}));
}

TEST_F(TweenTest, ASlideMovesTheLocalPosition) {
  startPanel(true, static_cast<int>(TweenKind::Slide));
  runFrames(90);
  EXPECT_EQ(panel().localPosition(), (Vec3{2, 2, 2}));
  // A slide leaves the scale as the scene set it.
  EXPECT_EQ(panel().localScale(), (Vec3{3, 3, 3}));
}

}  // namespace
}  // namespace dl::test
