#include "platform/window/HighlightOutline.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/render/RenderList.h"

namespace dl::test {
namespace {

// A camera at the origin looking along +z at unit boxes (the default box of an
// object with no collider and no renderer).
class HighlightOutlineTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(R"({"objects": [{"name": "Ahead", "position": [0, 0, 5]}, {"name": "Left", "position": [-3, 0, 5]},
                   {"name": "Behind", "position": [0, 0, -5]}, {"name": "AtTheEye", "position": [0, 0, 0.2]}]})");
  }
  std::vector<Point2> outline(const char* path) { return HighlightOutline::outlineOf(*find(path), camera, 1280, 720); }

  CameraView camera;
};

TEST_F(HighlightOutlineTest, ABoxAheadIsOutlinedRoundItsPlaceOnScreen) {
  std::vector<Point2> ahead = outline("/Ahead");
  ASSERT_GE(ahead.size(), 4u);
  float left = 1e9f, right = -1e9f, top = 1e9f, bottom = -1e9f;
  for (Point2 p : ahead) {
    left = std::min(left, p.x), right = std::max(right, p.x);
    top = std::min(top, p.y), bottom = std::max(bottom, p.y);
  }
  EXPECT_NEAR((left + right) / 2, 640, 1);  // round the middle of the view, where it stands
  EXPECT_NEAR((top + bottom) / 2, 360, 1);
  EXPECT_NEAR(right - left, bottom - top, 1);  // a cube seen face on: as wide as tall
  EXPECT_GT(right - left, 50);

  float leftmost = 1e9f;
  for (Point2 p : outline("/Left")) leftmost = std::min(leftmost, p.x);
  EXPECT_LT(leftmost, left - 200);  // a box to the left lies left on screen
}

TEST_F(HighlightOutlineTest, ABoxBehindTheViewOrAcrossItsNearPlaneHasNoOutline) {
  EXPECT_TRUE(outline("/Behind").empty());
  EXPECT_TRUE(outline("/AtTheEye").empty());
}

// A place seen from the origin along +z: behind a wall, beside one, or behind a box
// without a collider (as the cabin's glass), which hides nothing.
class HighlightSightTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(R"({"objects": [
      {"name": "Wall", "position": [0, 0, 3], "components": [{"type": "BoxCollider", "size": [2, 2, 0.2]}]},
      {"name": "Hidden", "position": [0, 0, 6], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
      {"name": "Beside", "position": [2.5, 0, 6], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]},
      {"name": "Glass", "position": [-4, 0, 3], "components": [{"type": "MeshRenderer", "size": [2, 2, 0.2]}]},
      {"name": "BehindGlass", "position": [-8, 0, 6], "components": [{"type": "BoxCollider", "size": [0.5, 0.5, 0.5]}]}]})");
    runFrames(1);
  }
  bool inSight(const char* path, Vec3 eye) { return HighlightOutline::inSight(*find(path), eye); }
};

TEST_F(HighlightSightTest, APlaceIsInSightUnlessSomethingSolidHidesAllOfIt) {
  EXPECT_FALSE(inSight("/Hidden", {0, 0, 0}));
  EXPECT_TRUE(inSight("/Beside", {0, 0, 0}));
  EXPECT_TRUE(inSight("/BehindGlass", {0, 0, 0}));
  EXPECT_TRUE(inSight("/Hidden", {0, 0, 10}));  // from the far side nothing is in the way
}

}  // namespace
}  // namespace dl::test
