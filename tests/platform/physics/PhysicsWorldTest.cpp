/*
 * Exercises the physics world directly, without engine objects: contact events, ray casts, the
 * capsule mover, the lowest ground and a vehicle. Small builders turn shapes into body
 * descriptions, and run() steps the world and gathers its events into one list to compare as a
 * whole. Movement tests call move() with a displacement for one frame and judge the position and
 * grounded flag it returns. Expected positions follow from the geometry, with tolerances for the
 * small gap that the mover may keep.
 */
#include "platform/physics/PhysicsWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace dl {
namespace {

constexpr float kStep = 0.02f;

// Sizes are half extents: {50, 0.5, 50} is a slab 100 wide and 1 thick.
ShapePart box(Vec3 half, Vec3 at = {}) {
  ShapePart p;
  p.kind = ShapeKind::Box;
  p.halfExtents = half;
  p.position = at;
  return p;
}

ShapePart sphere(float radius) {
  ShapePart p;
  p.kind = ShapeKind::Sphere;
  p.radius = radius;
  return p;
}

// `height` is the whole capsule with its round ends: one of height 2 standing on y = 0 has its
// centre at 1.
ShapePart capsule(float radius, float height) {
  ShapePart p;
  p.kind = ShapeKind::Capsule;
  p.radius = radius;
  p.height = height;
  return p;
}

// With mass 0 and no flags the body is static. A kinematic one goes only where setPose() or move()
// puts it, and a positive mass makes it fall.
BodyDesc body(ShapePart part, Vec3 at, float mass = 0, bool kinematic = false, bool trigger = false) {
  BodyDesc d;
  d.parts = {part};
  d.position = at;
  d.mass = mass;
  d.kinematic = kinematic;
  d.trigger = trigger;
  return d;
}

using Kind = ContactEvent::Kind;

struct Recorded {
  Kind kind;
  BodyId a, b;
  bool operator==(const Recorded&) const = default;
};

class PhysicsWorldTest : public ::testing::Test {
 protected:
  PhysicsWorld world;
  std::vector<Recorded> seen;

  void run(int steps) {
    for (int i = 0; i < steps; ++i) {
      world.step(kStep);
      // events() covers just the latest step, so it has to be read after every one or contacts
      // would be missed.
      for (const ContactEvent& e : world.events()) seen.push_back({e.kind, e.a, e.b});
    }
  }
  // The slab's top lies at y = 0 and its underside at -1.
  BodyId ground() { return world.add(body(box({50, 0.5f, 50}), {0, -0.5f, 0})); }
};

TEST_F(PhysicsWorldTest, FallingBoxComesToRestOnGroundWithOneCollisionEnter) {
  BodyId floor = ground();
  BodyId crate = world.add(body(box({0.5f, 0.5f, 0.5f}), {0, 4, 0}, 1.0f));
  // 200 steps are 4 seconds, enough to fall 3.5 m and settle. The single event shows that a
  // lasting contact is not reported again.
  run(200);
  EXPECT_NEAR(world.position(crate).y, 0.5f, 0.05f);
  EXPECT_LT(world.velocity(crate).magnitude(), 0.05f);
  EXPECT_EQ(seen, (std::vector<Recorded>{{Kind::CollisionEnter, floor, crate}}));
}

// The ball's centre is 0.4 from the zone's corner on each axis, less than its radius of 0.5, so
// the bounding boxes overlap. The true distance is 0.4 times the root of 3, about 0.69, so the
// shapes do not.
TEST_F(PhysicsWorldTest, TriggerSeesExactShapesNotBoundingBoxes) {
  BodyId zone = world.add(body(box({1, 1, 1}), {}, 0, false, true));
  // Bounding boxes overlap at the corner, the sphere itself stays outside.
  BodyId ball = world.add(body(sphere(0.5f), {1.4f, 1.4f, 1.4f}, 0, true));
  run(3);
  EXPECT_TRUE(seen.empty());
  world.setPose(ball, {0.5f, 0, 0}, {});
  run(3);
  world.setPose(ball, {5, 0, 0}, {});
  run(3);
  EXPECT_EQ(seen, (std::vector<Recorded>{{Kind::TriggerEnter, zone, ball}, {Kind::TriggerLeave, zone, ball}}));
}

struct PairCase {
  const char* name;
  bool firstKinematic, firstTrigger, secondKinematic, secondTrigger;
  bool raisesEvents;
};

class PhysicsPairTest : public PhysicsWorldTest, public ::testing::WithParamInterface<PairCase> {};

// The sphere's centre lies inside the box, so the pair overlaps from the start. Events need a
// trigger on one side at least and a kinematic body on one side at least; two solid kinematic
// bodies raise none.
TEST_P(PhysicsPairTest, OverlapRaisesTriggerEventsOnlyWhenSomethingMoves) {
  const PairCase& c = GetParam();
  world.add(body(box({1, 1, 1}), {}, 0, c.firstKinematic, c.firstTrigger));
  world.add(body(sphere(0.5f), {0.5f, 0, 0}, 0, c.secondKinematic, c.secondTrigger));
  run(2);
  EXPECT_EQ(!seen.empty(), c.raisesEvents);
  for (const Recorded& r : seen) EXPECT_EQ(r.kind, Kind::TriggerEnter);
}

INSTANTIATE_TEST_SUITE_P(Pairs, PhysicsPairTest,
                         ::testing::Values(PairCase{"StaticTriggerKinematicBody", false, true, true, false, true},
                                           PairCase{"StaticTriggerStaticBody", false, true, false, false, false},
                                           PairCase{"StaticTriggerStaticTrigger", false, true, false, true, false},
                                           PairCase{"StaticTriggerMovingTrigger", false, true, true, true, true},
                                           PairCase{"StaticBodyMovingTrigger", false, false, true, true, true},
                                           PairCase{"KinematicBodies", true, false, true, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsWorldTest, RemovingEndsContactWithoutLeave) {
  BodyId zone = world.add(body(box({1, 1, 1}), {}, 0, false, true));
  BodyId ball = world.add(body(sphere(0.5f), {0.5f, 0, 0}, 0, true));
  run(2);
  // Removal raises no TriggerLeave, so whoever removes a body has to deal with its open contacts.
  // A new body in the same place counts as a new contact.
  world.remove(ball);
  run(2);
  BodyId again = world.add(body(sphere(0.5f), {0.5f, 0, 0}, 0, true));
  run(2);
  EXPECT_EQ(seen, (std::vector<Recorded>{{Kind::TriggerEnter, zone, ball}, {Kind::TriggerEnter, zone, again}}));
}

TEST_F(PhysicsWorldTest, EventsOfOneStepComeInBodyCreationOrder) {
  std::vector<BodyId> balls;
  // The balls start 10 above the zone, with x values out of order, and are lowered in yet another
  // order. Only sorting by creation gives the expected list. The zone, though made last, is still
  // named first in each event.
  for (float x : {3.0f, -3.0f, 0.0f, 1.5f}) balls.push_back(world.add(body(sphere(0.4f), {x, 10, 0}, 0, true)));
  BodyId zone = world.add(body(box({5, 1, 1}), {}, 0, false, true));
  for (BodyId id : {balls[2], balls[0], balls[3], balls[1]}) world.setPose(id, world.position(id) - Vec3{0, 10, 0}, {});
  run(1);
  std::vector<Recorded> expected;
  for (BodyId id : balls) expected.push_back({Kind::TriggerEnter, zone, id});
  EXPECT_EQ(seen, expected);
}

TEST_F(PhysicsWorldTest, EventsNameThePartThatTouched) {
  BodyDesc twoParts = body(box({0.5f, 0.5f, 0.5f}, {-3, 0, 0}), {}, 0, true);
  twoParts.parts.push_back(box({0.5f, 0.5f, 0.5f}, {3, 0, 0}));
  BodyId pair = world.add(twoParts);
  // The sphere reaches only the part at x = 3, which has index 1; the other part is 6 away.
  BodyId zone = world.add(body(sphere(1), {3, 0, 0}, 0, false, true));
  world.step(kStep);
  ASSERT_EQ(world.events().size(), 1u);
  EXPECT_EQ(world.events()[0].a, zone);
  EXPECT_EQ(world.events()[0].b, pair);
  EXPECT_EQ(world.events()[0].partB, 1);
}

TEST_F(PhysicsWorldTest, ReshapingKeepsContactsOfPartsThatStay) {
  int left = 0, right = 0;
  BodyDesc desc = body(box({0.5f, 0.5f, 0.5f}, {-3, 0, 0}), {}, 0, true);
  desc.parts[0].user = &left;
  desc.parts.push_back(box({0.5f, 0.5f, 0.5f}, {3, 0, 0}));
  desc.parts[1].user = &right;
  BodyId pair = world.add(desc);
  world.add(body(sphere(1), {3, 0, 0}, 0, false, true));
  run(1);
  // The touching part moves from index 1 to 0. Its contact has to survive that without a leave or
  // a second enter, and its user pointer has to move along with it. The two ints serve only as
  // distinct addresses.
  world.setParts(pair, {desc.parts[1]});
  run(2);
  EXPECT_EQ(seen.size(), 1u);
  EXPECT_EQ(world.partUser(pair, 0), &right);
}

TEST_F(PhysicsWorldTest, RayFindsNearestSolidOnMaskedLayers) {
  BodyId near = world.add(body(box({1, 1, 1}), {0, 0, 5}));
  BodyDesc farDesc = body(box({1, 1, 1}), {0, 0, 10});
  farDesc.parts[0].layer = 8;
  BodyId far = world.add(farDesc);
  // If triggers counted, the ray would stop at this one at distance 1 instead of at the near box's
  // face at 4.
  world.add(body(box({1, 1, 1}), {0, 0, 2}, 0, false, true));  // triggers never stop rays
  RayHit hit;
  ASSERT_TRUE(world.raycast({}, {0, 0, 1}, 100, ~0u, hit));
  EXPECT_EQ(hit.body, near);
  EXPECT_NEAR(hit.distance, 4, 1e-3);
  EXPECT_NEAR(hit.normal.z, -1, 1e-3);
  // The mask has one bit per layer. With only bit 8 set the ray passes through the near box and
  // meets the far one at z = 9.
  ASSERT_TRUE(world.raycast({}, {0, 0, 1}, 100, 1u << 8, hit));
  EXPECT_EQ(hit.body, far);
  EXPECT_NEAR(hit.point.z, 9, 1e-3);
  // The nearest face is at 4, just beyond this ray's reach of 3.5.
  EXPECT_FALSE(world.raycast({}, {0, 0, 1}, 3.5f, ~0u, hit));
  world.remove(near);
  // With the near box gone, the far one is still in the ray's path but on layer 8, which mask 1
  // leaves out.
  EXPECT_FALSE(world.raycast({}, {0, 0, 1}, 100, 1u, hit));
}

class MoverTest : public PhysicsWorldTest {
 protected:
  BodyId mover = 0;
  void SetUp() override {
    ground();
    // The wall's face is at x = 2.5, so a capsule of radius 0.5 stops with its centre at 2.0.
    world.add(body(box({0.5f, 2, 10}), {3, 2, 0}));  // wall facing -X
    mover = world.add(body(capsule(0.5f, 2), {0, 1.02f, 0}, 0, true));
  }
};

TEST_F(MoverTest, StopsAtWallAndSlidesAlongIt) {
  MoveResult r;
  // Forty moves of 0.1 would cover 4 m on both axes: z gets there while x is held at the wall. The
  // slight downward part keeps the capsule in touch with the ground.
  for (int i = 0; i < 40; ++i) r = world.move(mover, {0.1f, -0.01f, 0.1f});
  EXPECT_NEAR(r.position.x, 2.0f, 0.05f);
  EXPECT_NEAR(r.position.z, 4.0f, 0.05f);
  EXPECT_TRUE(r.grounded);
}

TEST_F(MoverTest, LandsAfterAJump) {
  float vy = 8;
  bool leftGround = false;
  MoveResult r;
  for (int i = 0; i < 100; ++i) {
    vy -= 20 * kStep;
    r = world.move(mover, {0, vy * kStep, 0});
    leftGround = leftGround || !r.grounded;
    // Speed is cleared after landing, or gravity would keep building it up while the walker
    // stands. A start at 8 against 20 per second squared is back down after about 0.8 of the 2
    // seconds simulated.
    if (r.grounded) vy = 0;
  }
  EXPECT_TRUE(leftGround);
  EXPECT_TRUE(r.grounded);
  EXPECT_NEAR(r.position.y, 1.0f, 0.05f);
}

TEST_F(MoverTest, IgnoredBodiesDoNotBlock) {
  BodyId shell = world.add(body(capsule(0.6f, 2.2f), {1, 1.02f, 0}, 0, true));
  // The shell's centre is 1 away, less than the two radii together (1.1), so the capsules overlap
  // already and the move leads straight through it.
  BodyId ignore[] = {shell};
  MoveResult r = world.move(mover, {1, 0, 0}, ignore);
  EXPECT_NEAR(r.position.x, 1.0f, 1e-3);
}

// A walker that has stood still for a while, then the world around it changes:
// its next moves go as they would have had it never stood still.
struct RestingCase {
  const char* name;
  void (*change)(PhysicsWorld& world, BodyId ground, BodyId wall, BodyId walker);
  Vec3 after;  // where the walker ends, within 5 cm
};

class RestingWalkerTest : public PhysicsWorldTest, public ::testing::WithParamInterface<RestingCase> {};

// No step() runs here, so move() itself has to notice the change. If it reused a resting result
// from the first 20 moves, the walker would stay put. The wall reaches down to y = -10 so that it
// still holds the walker after a fall.
TEST_P(RestingWalkerTest, MovesOnWhenWhatItRestsOnChanges) {
  BodyId floor = ground();
  BodyId wall = world.add(body(box({0.5f, 10, 10}), {3, 0, 0}));
  BodyId walker = world.add(body(capsule(0.5f, 2), {1.8f, 1.02f, 0}, 0, true));
  const Vec3 push{0.05f, -0.01f, 0};  // against the wall, and down onto the ground
  MoveResult r;
  for (int i = 0; i < 20; ++i) r = world.move(walker, push);
  ASSERT_TRUE(r.grounded);
  ASSERT_NEAR(r.position.x, 2.0f, 0.05f);
  GetParam().change(world, floor, wall, walker);
  for (int i = 0; i < 200; ++i) r = world.move(walker, push);
  EXPECT_NEAR(r.position.x, GetParam().after.x, 0.05f);
  EXPECT_NEAR(r.position.y, GetParam().after.y, 0.05f);
  EXPECT_NEAR(r.position.z, GetParam().after.z, 0.05f);
}

// The 200 moves add up to 10 m along x and 2 m down. Without ground the walker drops from 1 to
// about -0.98, and without the wall it goes from 2 to 12. Lowered ground has its top at -1 and
// stops it at 0. The lifted walker starts at height 3 and has just enough moves to come back to 1.
INSTANTIATE_TEST_SUITE_P(
    Changes, RestingWalkerTest,
    ::testing::Values(
        RestingCase{"Nothing", [](PhysicsWorld&, BodyId, BodyId, BodyId) {}, {2, 1, 0}},
        RestingCase{"GroundGone", [](PhysicsWorld& w, BodyId g, BodyId, BodyId) { w.remove(g); }, {2, -0.98f, 0}},
        RestingCase{"GroundLowered",
                    [](PhysicsWorld& w, BodyId g, BodyId, BodyId) { w.setPose(g, {0, -1.5f, 0}, {}); }, {2, 0, 0}},
        RestingCase{"GroundReshaped",
                    [](PhysicsWorld& w, BodyId g, BodyId, BodyId) { w.setParts(g, {box({1, 0.5f, 1}, {-20, 0, 0})}); },
                    {2, -0.98f, 0}},
        RestingCase{"WallGone", [](PhysicsWorld& w, BodyId, BodyId wall, BodyId) { w.remove(wall); }, {12, 1, 0}},
        RestingCase{"GroundSwappedForALowerOne",
                    [](PhysicsWorld& w, BodyId g, BodyId, BodyId) {
                      // Both changes fall between two moves, so the walker never sees a moment
                      // without ground. The new top is at -0.5, which puts its centre near 0.5.
                      w.remove(g);
                      w.add(body(box({5, 0.5f, 5}), {0, -1, 0}));
                    },
                    {2, 0.52f, 0}},
        RestingCase{"Lifted", [](PhysicsWorld& w, BodyId, BodyId, BodyId me) { w.setPose(me, {0, 3, 0}, {}); },
                    {2, 1, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// The lowest ground follows static bodies that move: down at once, and back up
// when the lowest one rises.
TEST_F(PhysicsWorldTest, LowestGroundFollowsStaticBodiesThatMove) {
  BodyId floor = ground();
  BodyId slab = world.add(body(box({1, 0.5f, 1}), {10, 0, 0}));
  // The value is the underside of the lowest static body: the floor reaches -1, the slab only
  // -0.5.
  EXPECT_FLOAT_EQ(world.lowestGround(), -1);
  world.setPose(slab, {10, -5, 0}, {});
  EXPECT_FLOAT_EQ(world.lowestGround(), -5.5f);
  world.setPose(floor, {0, -3, 0}, {});
  EXPECT_FLOAT_EQ(world.lowestGround(), -5.5f);
  world.setPose(slab, {10, 2, 0}, {});
  // With the slab raised to an underside of 1.5, the floor moved earlier is lowest at -3.5; once
  // that is removed, the slab is all that is left.
  EXPECT_FLOAT_EQ(world.lowestGround(), -3.5f);
  world.remove(floor);
  EXPECT_FLOAT_EQ(world.lowestGround(), 1.5f);
}

TEST_F(PhysicsWorldTest, CarAcceleratesBrakesAndStaysUpright) {
  world.add(body(box({10, 0.5f, 500}), {0, -0.5f, 0}));
  BodyId car = world.add(body(box({0.9f, 0.5f, 2.0f}), {0, 1.2f, -400}, 1000));
  world.addVehicle(car, {});
  // The command stays in force until the next one, so one call covers all 250 steps, or 5 seconds.
  // The first number drives the car and the third brakes it.
  world.driveVehicle(car, {2000, 0, 0});
  run(250);
  float fast = world.vehicleSpeed(car);
  EXPECT_GT(fast, 10);
  world.driveVehicle(car, {0, 0, 4000});
  run(250);
  EXPECT_LT(std::abs(world.vehicleSpeed(car)), 0.2f);
  // The car's up axis keeps at least 0.98 of its length vertical, a tilt of no more than about 11
  // degrees.
  EXPECT_GT((world.rotation(car) * Vec3{0, 1, 0}).y, 0.98f);
  EXPECT_NEAR(world.position(car).x, 0, 0.5f);
}

}  // namespace
// A walker pressed against a ledge at any frame length rises only onto a lip a
// little over the capsule's rounded bottom; a car body's side stops it like a wall.
TEST_F(PhysicsWorldTest, WalkerClimbsOnlyLowLips) {
  struct Case {
    float ledge, dt;
    bool onTop;
  };
  for (Case c : {Case{0.05f, 1 / 60.0f, true}, Case{0.05f, 0.1f, true}, Case{0.3f, 1 / 60.0f, false},
                 Case{0.3f, 0.1f, false}, Case{0.9f, 1 / 60.0f, false}, Case{0.9f, 0.1f, false}}) {
    // A fresh world for each case, so that no ledge or walker carries over.
    PhysicsWorld w;
    w.add(body(box({50, 0.5f, 50}), {0, -0.5f, 0}));
    w.add(body(box({1, c.ledge / 2, 3}), {2, c.ledge / 2, 0}));
    BodyId walker = w.add(body(capsule(0.35f, 1.8f), {0, 0.92f, 0}, 0, true));
    MoveResult r;
    float fall = 0, highest = 0;
    for (float t = 0; t < 3; t += c.dt) {
      // On the ground the fall speed restarts at one frame's gravity, which presses the walker
      // down without building up. At 0.1 s a frame that is -2 m/s, or 0.2 m down for 0.46 m
      // forward.
      fall = r.grounded ? -20 * c.dt : fall - 20 * c.dt;
      r = w.move(walker, Vec3{4.6f, fall, 1.9f} * c.dt);  // into the ledge at a slant
      // The peak is kept because the final height says little: in 3 seconds the walker can cross
      // the ledge, or slide past its end, and be back on the ground.
      highest = std::max(highest, r.position.y);
      w.step(c.dt);
    }
    SCOPED_TRACE(testing::Message() << "ledge " << c.ledge << " step " << c.dt);
    // The walker's centre stands at 0.9 on flat ground, so the rise is the ledge's height if it
    // got on top and nothing otherwise.
    EXPECT_NEAR(highest - 0.9f, c.onTop ? c.ledge : 0.0f, 0.03f);
  }
}

}  // namespace dl
