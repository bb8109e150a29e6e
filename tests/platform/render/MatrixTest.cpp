#include "platform/render/Matrix.h"

#include <gtest/gtest.h>

#include "platform/Object.h"

namespace dl {
namespace {

void expectNear(Vec3 got, Vec3 want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

TEST(MatrixTest, TransformOfAnObjectMovesPointsAsTheObjectDoes) {
  Object parent("Parent");
  parent.setLocalPosition({10, 2, -3});
  parent.setLocalEulerAngles({20, 90, 10});
  parent.setLocalScale({2, 1, 3});
  Mat4 m = Mat4::trs(parent.localPosition(), parent.localRotation(), parent.localScale());
  // The uneven scale and the turns about three axes make a wrong order of scale, rotation and
  // translation show up.
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0.5f, -2, 4}}) expectNear(m.transformPoint(p), parent.transformPoint(p));
}

TEST(MatrixTest, ProductAppliesTheRightHandMatrixFirst) {
  Mat4 move = Mat4::trs({5, 0, 0}, {}, {1, 1, 1});
  Mat4 grow = Mat4::trs({}, {}, {2, 2, 2});
  // Growing first gives 2, 2, 2 and the move then makes x 7. The other way round, x becomes 6 and
  // is doubled to 12.
  expectNear((move * grow).transformPoint({1, 1, 1}), {7, 2, 2});
  expectNear((grow * move).transformPoint({1, 1, 1}), {12, 2, 2});
}

TEST(MatrixTest, CameraSeesForwardIntoDepthWithRightAndUpOnScreen) {
  Quat turned = Quat::euler({0, 90, 0});  // looking along +x
  Vec3 eye{0, 1, 0};
  Mat4 vp = Mat4::perspective(60, 16.0f / 9.0f, 0.5f, 100) * Mat4::view(eye, turned);
  // Depth runs from -1 at the near distance to 1 at the far distance.
  EXPECT_NEAR(vp.transformPoint(eye + turned * Vec3{0, 0, 0.5f}).z, -1, 1e-4f);
  EXPECT_NEAR(vp.transformPoint(eye + turned * Vec3{0, 0, 100}).z, 1, 1e-4f);
  Vec3 ahead = eye + turned * Vec3{0, 0, 10};
  EXPECT_NEAR(vp.transformPoint(ahead).x, 0, 1e-5f);
  EXPECT_GT(vp.transformPoint(ahead + turned * Vec3{1, 0, 0}).x, 0);
  EXPECT_GT(vp.transformPoint(ahead + Vec3{0, 1, 0}).y, 0);
}

TEST(MatrixTest, FrustumKeepsWhatTheCameraMaySeeAndCullsTheRest) {
  Frustum frustum(Mat4::perspective(60, 1, 0.3f, 100) * Mat4::view({}, {}));
  struct Case {
    Vec3 centre;
    float radius;
    bool visible;
  };
  // At z = 10 the view is about 5.8 wide to each side, so a sphere at x = 30 needs a radius of
  // about 21 to reach in. The far plane is at 100, so one at z = 150 needs 50.
  for (const Case& c : {Case{{0, 0, 10}, 1, true}, Case{{0, 0, -10}, 1, false}, Case{{0, 0, 150}, 10, false},
                        Case{{0, 0, 150}, 60, true}, Case{{30, 0, 10}, 1, false}, Case{{30, 0, 10}, 30, true}})
    EXPECT_EQ(frustum.intersectsSphere(c.centre, c.radius), c.visible)
        << c.centre.x << " " << c.centre.y << " " << c.centre.z << " r " << c.radius;
}

// The camera looks along +z; the sun shines straight down. A tree above the view
// or beside it past the sun's reach casts nothing in view; one overhead, out of
// view, casts onto the ground in view.
TEST(MatrixTest, ShadowCastersOutsideTheViewCountOnlyWhereTheLightLeadsIn) {
  Frustum frustum(Mat4::perspective(60, 1, 0.3f, 100) * Mat4::view({}, {}));
  Vec3 down{0, -1, 0};
  struct Case {
    Vec3 centre;
    Vec3 light;
    bool casts;
  };
  for (const Case& c : {Case{{0, -3, 10}, down, true},    // in view
                        Case{{0, 20, 5}, down, true},     // above the view: its shadow falls into it
                        Case{{0, -30, 10}, down, false},  // below the view: the light leads away
                        Case{{0, 0, -20}, down, false},   // behind the camera, the light straight down
                        Case{{0, 0, -20}, Vec3{0, -0.3f, 0.95f}.normalized(), true},  // behind, a low sun ahead
                        Case{{60, -3, 10}, down, false}})           // far to the side
    EXPECT_EQ(frustum.mayShadow(c.centre, 1, c.light), c.casts)
        << c.centre.x << " " << c.centre.y << " " << c.centre.z;
}

}  // namespace
}  // namespace dl
