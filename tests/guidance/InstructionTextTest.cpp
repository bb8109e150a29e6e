/*
 * Steps the game scene in small frames and reads the instruction panel's opacity and active flag
 * as it fades. The fixture leaves the panel hidden, so the fade begins when a test shows it.
 * Opacity left by one showing carries into the next.
 */
#include "guidance/InstructionText.h"

#include <gtest/gtest.h>

#include "platform/ui/CanvasGroup.h"
#include "wildlife/GameSceneFixture.h"

namespace dl::test {
namespace {

// A power of two is exact in binary, so 32 frames make exactly half a second.
constexpr float kStep = 1.0f / 64;

class InstructionTextTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    load();
    Keys::istTimeStart.set(1);
    runFrames(1, kStep);
    panel().setActive(false);
  }
  Object& panel() { return *find("/HUD/Instruction"); }
  float alpha() { return panel().getComponent<CanvasGroup>()->alpha; }
};

TEST_F(InstructionTextTest, AShownPanelFadesInTwentyStepsAndIsGoneTenSecondsLater) {
  panel().getComponent<CanvasGroup>()->alpha = 0.3f;
  panel().setActive(true);
  runFor(0.47f, kStep);
  EXPECT_FLOAT_EQ(alpha(), 0.3f) << "the first step comes after half a second";
  runFor(0.03f, kStep);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  runFor(0.5f, kStep);
  EXPECT_NEAR(alpha(), 0.95f, 1e-5f);
  // Opacity is 1 at 0.5 s and loses 0.05 every half second, so step 20 at 10 s leaves 1 - 19 *
  // 0.05 = 0.05.
  runFor(8.95f, kStep);
  EXPECT_TRUE(panel().activeSelf());
  runFor(0.05f, kStep);
  EXPECT_FALSE(panel().activeSelf());
  EXPECT_NEAR(alpha(), 0.05f, 1e-4f);
}

TEST_F(InstructionTextTest, ShownAgainItFadesFromTheStart) {
  panel().setActive(true);
  runFor(10.1f, kStep);
  ASSERT_FALSE(panel().activeSelf());
  panel().setActive(true);
  runFor(0.25f, kStep);
  EXPECT_NEAR(alpha(), 0.05f, 1e-4f) << "the last fade's opacity until the first step";
  runFor(0.3f, kStep);
  EXPECT_FLOAT_EQ(alpha(), 1.0f);
  runFor(9.5f, kStep);
  EXPECT_FALSE(panel().activeSelf());
}

TEST_F(InstructionTextTest, ShowingItWhileShownDoesNotRestartTheFade) {
  controller().SetInstruction(0);
  runFor(5, kStep);
  controller().SetInstruction(1);
  EXPECT_EQ(text("/HUD/Instruction/Text").text, "Hunt animals to satisfy your hunger");
  // The fade began with the first instruction and ends near 10 s; a restart at 5 s would keep the
  // panel up until about 15 s.
  runFor(5.05f, kStep);
  EXPECT_FALSE(panel().activeSelf());
}

}  // namespace
}  // namespace dl::test
