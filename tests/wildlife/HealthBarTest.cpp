/*
 * Checks a health bar in two ways: a table of bands calls FillFor directly without a scene, while
 * the other tests load a bar into a running one. There a new value reaches the image and the
 * animator during a frame, so a frame runs between setting health and reading the result.
 */
#include "wildlife/HealthBar.h"

#include <gtest/gtest.h>

#include "platform/animation/Animator.h"
#include "platform/fps/PlayerHealth.h"
#include "wildlife/GameSceneFixture.h"

namespace dl::test {
namespace {

constexpr const char* kBar = R"(
  {"name": "Bar", "components": [{"type": "HealthBar"}, {"type": "Animator", "enabled": false,
                                  "states": [{"name": "Pulse", "length": 0.5, "loop": true}]}],
   "children": [{"name": "Fill", "components": [{"type": "Image"}]}]})";

class HealthBarTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    start(kBar);
  }
  HealthBar& bar() { return *component<HealthBar>("/Bar"); }
  float fill() { return component<Image>("/Bar/Fill")->fillAmount; }
  bool pulsing() { return component<Animator>("/Bar")->enabled(); }
  void show(float hitPoints) {
    bar().SetHealth(hitPoints);
    runFrames(1);
  }
};

struct Band {
  float hitPoints;
  float fill;
};

class HealthBarBandTest : public ::testing::TestWithParam<Band> {};

TEST_P(HealthBarBandTest, EachBandIsClosedAtItsTop) {
  EXPECT_FLOAT_EQ(HealthBar::FillFor(GetParam().hitPoints), GetParam().fill);
}

INSTANTIATE_TEST_SUITE_P(HealthBands, HealthBarBandTest,
                         ::testing::Values(Band{100, 1}, Band{150, 1}, Band{90.5f, 1}, Band{90, 0.9f},
                                           Band{35, 0.4f}, Band{20, 0.2f}, Band{10.5f, 0.2f}, Band{10, 0.1f},
                                           Band{0.5f, 0.1f}, Band{0, 0}, Band{-20, 0}));

TEST_F(HealthBarTest, ShowsThePlayersHitPointsFromTheStart) {
  EXPECT_EQ(bar().img.get(), component<Image>("/Bar/Fill"));
  EXPECT_EQ(bar().healthGui, 100) << "the kit tells the bar when the player starts";
  EXPECT_FLOAT_EQ(fill(), 1);
}

// 100 - 35.5 leaves 64.5, shown as 64. Rounding to 65 would give the same fill of 0.7, so
// healthGui is what tells the two apart.
TEST_F(HealthBarTest, FollowsDamageThroughTheKit) {
  component<PlayerHealth>("/Player")->ApplyDamage(35.5f);
  runFrames(1);
  EXPECT_EQ(bar().healthGui, 64) << "whole points, halves to the even neighbour";
  EXPECT_FLOAT_EQ(fill(), 0.7f);
}

// The steps depend on their order: 5 switches the pulse on, 50 leaves it as it was, and 12, in the
// second band, switches it off.
TEST_F(HealthBarTest, TheWarningRunsOnlyInTheLowestBand) {
  show(25);
  EXPECT_FLOAT_EQ(fill(), 0.3f);
  EXPECT_FALSE(pulsing());
  show(15);
  EXPECT_FLOAT_EQ(fill(), 0.2f);
  EXPECT_FALSE(pulsing());
  show(5);
  EXPECT_FLOAT_EQ(fill(), 0.1f);
  EXPECT_TRUE(pulsing());
  show(50);
  EXPECT_FLOAT_EQ(fill(), 0.5f);
  EXPECT_TRUE(pulsing()) << "healing past the second band leaves it on";
  show(12);
  EXPECT_FALSE(pulsing());
}

// 0.77 is no band's fill, so a redraw would put back 0.4 and be noticed.
TEST_F(HealthBarTest, AnUnchangedValueIsNotDrawnAgain) {
  show(40);
  component<Image>("/Bar/Fill")->setFillAmount(0.77f);
  runFrames(3);
  EXPECT_FLOAT_EQ(fill(), 0.77f);
  EXPECT_EQ(bar().oldHealthGui, 40);
}

}  // namespace
}  // namespace dl::test
