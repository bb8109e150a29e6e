/*
 * Plays named clips on a ClipPlayer and checks which one is current, whether it runs and how far
 * it has got. SetUp builds a deer with three looping clips and one that ends, but starts none of
 * them. A call to play takes effect at once, while clip time moves only as frames run.
 */
#include "platform/animation/ClipPlayer.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"

namespace dl::test {
namespace {

class ClipPlayerTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(R"({"objects": [{"name": "Deer", "components": [{"type": "ClipPlayer", "clips": [
      {"name": "Walk", "length": 1, "loop": true}, {"name": "Eating", "length": 2, "loop": true},
      {"name": "Run", "length": 0.5, "loop": true}, {"name": "Death", "length": 1.5}]}]}]})");
    clips = component<ClipPlayer>("/Deer");
  }
  ClipPlayer* clips = nullptr;
};

TEST_F(ClipPlayerTest, NothingPlaysUntilAClipIsAskedFor) {
  runFrames(5);
  EXPECT_EQ(clips->currentClip(), "");
  EXPECT_FALSE(clips->isPlaying());
}

TEST_F(ClipPlayerTest, TheClipPlayedLastIsTheCurrentOneAndOnlyItIsPlaying) {
  clips->play("Walk");
  runFrames(3, 0.1f);
  // Walk has run for 0.3 s; the switch needs no frame, and the new clip begins at 0 instead of
  // taking over that time.
  clips->play("Eating");
  EXPECT_EQ(clips->currentClip(), "Eating");
  EXPECT_TRUE(clips->isPlaying("Eating"));
  EXPECT_FALSE(clips->isPlaying("Walk"));
  EXPECT_DOUBLE_EQ(clips->clipTime(), 0);
}

TEST_F(ClipPlayerTest, AskingForTheRunningClipEveryFrameLetsItRunOn) {
  clips->play("Run");
  for (int i = 0; i < 4; ++i) {
    // If this call restarted the clip, its time would be 0.1 after the loop instead of 0.4.
    clips->play("Run");
    runFrames(1, 0.1f);
  }
  EXPECT_NEAR(clips->clipTime(), 0.4, 1e-6);
  // Six frames make 0.6 s, which wraps at the length of 0.5 s to 0.1.
  runFrames(2, 0.1f);  // a looping clip wraps
  EXPECT_NEAR(clips->clipTime(), 0.1, 1e-6);
  EXPECT_TRUE(clips->isPlaying("Run"));
}

TEST_F(ClipPlayerTest, AClipThatDoesNotLoopStopsAtItsEndAndPlaysAgainFromItsStart) {
  clips->play("Death");
  // Death lasts 1.5 s: it still runs at 1.4 s and stops on the 15th frame, but remains the current
  // clip.
  runFrames(14, 0.1f);
  EXPECT_TRUE(clips->isPlaying("Death"));
  runFrames(1, 0.1f);
  EXPECT_FALSE(clips->isPlaying());
  EXPECT_EQ(clips->currentClip(), "Death");
  clips->play("Death");
  EXPECT_TRUE(clips->isPlaying("Death"));
  EXPECT_DOUBLE_EQ(clips->clipTime(), 0);
}

TEST_F(ClipPlayerTest, AnUnknownClipIsLoggedAndTheCurrentOneGoesOn) {
  clips->play("Walk");
  EXPECT_FALSE(clips->play("Idle"));
  EXPECT_TRUE(logged("/Deer has no animation clip Idle"));
  EXPECT_TRUE(clips->isPlaying("Walk"));
}

}  // namespace
}  // namespace dl::test
