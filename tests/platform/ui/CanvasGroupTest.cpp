/*
 * Checks how canvas groups on nested objects combine for a widget below them: its alpha, whether
 * it may be used and whether it blocks raycasts. The fixture starts an engine with two
 * half-transparent groups, one inside the other, and a label without a group beneath both. The
 * tests change a group's fields and then ask the static functions again, so the answers must
 * follow the groups' present state.
 */
#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/ui/CanvasGroup.h"

namespace dl::test {
namespace {

class CanvasGroupTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(R"({"objects": [{"name": "Screen", "components": [{"type": "CanvasGroup", "alpha": 0.5}],
      "children": [{"name": "Panel", "components": [{"type": "CanvasGroup", "alpha": 0.5}],
        "children": [{"name": "Label"}]}]}]})");
    outer = component<CanvasGroup>("/Screen");
    inner = component<CanvasGroup>("/Screen/Panel");
    label = find("/Screen/Panel/Label");
  }
  CanvasGroup* outer = nullptr;
  CanvasGroup* inner = nullptr;
  Object* label = nullptr;
};

TEST_F(CanvasGroupTest, AlphaIsClampedLikeAFill) {
  for (auto [written, kept] : std::vector<std::pair<float, float>>{{-0.5f, 0}, {0.3f, 0.3f}, {4, 1}}) {
    outer->alpha = written;
    EXPECT_FLOAT_EQ(outer->alpha, kept) << written;
  }
}

TEST_F(CanvasGroupTest, NestedGroupsMultiplyTheirAlphasAndADisabledGroupCountsForNothing) {
  // Both groups count: 0.5 × 0.5 = 0.25.
  EXPECT_FLOAT_EQ(CanvasGroup::alphaOf(*label), 0.25f);
  inner->alpha = 0;
  EXPECT_FLOAT_EQ(CanvasGroup::alphaOf(*label), 0);
  inner->setEnabled(false);
  // Disabling the inner group drops its zero from the product, leaving the outer 0.5.
  EXPECT_FLOAT_EQ(CanvasGroup::alphaOf(*label), 0.5f);
  EXPECT_FLOAT_EQ(CanvasGroup::alphaOf(*find("/Screen")), 0.5f);
}

TEST_F(CanvasGroupTest, AnyRefusingGroupAboveAWidgetWins) {
  EXPECT_TRUE(CanvasGroup::allowsInteraction(*label));
  EXPECT_TRUE(CanvasGroup::blocksRaycastsAt(*label));
  outer->interactable = false;
  outer->blocksRaycasts = false;
  EXPECT_FALSE(CanvasGroup::allowsInteraction(*label));
  EXPECT_FALSE(CanvasGroup::blocksRaycastsAt(*label));
  outer->interactable = true;
  inner->interactable = false;
  EXPECT_FALSE(CanvasGroup::allowsInteraction(*label));
  // A refusal reaches downwards only, so the inner group leaves its parent usable.
  EXPECT_TRUE(CanvasGroup::allowsInteraction(*find("/Screen")));
}

}  // namespace
}  // namespace dl::test
