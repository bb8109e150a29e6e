/*
 * Builds meshes from small hand-made geometry and checks what NavMesh answers about them: nearest
 * point, nearest border and path. Expected numbers come from the shapes themselves, since walkable
 * ground ends one agent radius, 0.5, before an edge or obstacle. Geometry or settings that can't
 * give a mesh must return null and log a reason, and so must damaged bytes on loading. A saved
 * mesh, once loaded, has to answer exactly as the one it came from.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Log.h"
#include "platform/navigation/NavMesh.h"

namespace dl {
namespace {

// Mesh heights sit up to about two cell heights above the ground they follow.
constexpr float kHeightSlack = 0.45f;
// Borders land on the sampling grid to within a cell.
constexpr float kEdgeSlack = 0.3f;

/// A square floor of side `size`, its top at y = 0, centred on the origin.
NavGeometry floor(float size) {
  NavGeometry g;
  g.addBoxTop({0, -0.5f, 0}, {size / 2, 0.5f, size / 2});
  return g;
}

// rfind with position 0 matches only at the beginning of a line, so details logged after the given
// text don't matter. The log keeps earlier lines, so a test has to clear it first or an old
// message could satisfy the check.
bool hasLogLine(const std::string& start) {
  const auto& lines = Log::lines();
  return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
}

class NavMeshFloor : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clear();
    mesh = NavMesh::build(floor(20));
    ASSERT_NE(mesh, nullptr);
  }
  std::unique_ptr<NavMesh> mesh;
};

// One query and its answer; expected is ignored when found is false.
struct SampleCase {
  const char* name;
  Vec3 point;
  float maxDistance;
  bool found;
  Vec3 expected;
};

// NavMeshFloor is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class NavMeshSample : public NavMeshFloor, public ::testing::WithParamInterface<SampleCase> {};

TEST_P(NavMeshSample, FindsTheNearestMeshPointWithinTheRadius) {
  const SampleCase& c = GetParam();
  // A value no query here can return, so a miss that writes to the output shows up.
  Vec3 hit{-99, -99, -99};
  ASSERT_EQ(mesh->samplePosition(c.point, c.maxDistance, hit), c.found);
  if (!c.found) {
    EXPECT_EQ(hit, (Vec3{-99, -99, -99})) << "a miss leaves the output alone";
    return;
  }
  EXPECT_NEAR(hit.x, c.expected.x, kEdgeSlack);
  EXPECT_NEAR(hit.z, c.expected.z, kEdgeSlack);
  EXPECT_GE(hit.y, c.expected.y - 0.01f);
  // The mesh may lie above the ground by up to the slack, but hardly below it.
  EXPECT_LE(hit.y, c.expected.y + kHeightSlack);
  EXPECT_LE(Vec3::distance(c.point, hit), c.maxDistance);
}

INSTANTIATE_TEST_SUITE_P(
    Floor, NavMeshSample,
    ::testing::Values(SampleCase{"AboveSnapsDown", {0, 3, 0}, 5, true, {0, 0, 0}},
                      SampleCase{"OnTheFloorStays", {4, 0, -3}, 1, true, {4, 0, -3}},
                      SampleCase{"BelowSnapsUp", {2, -2, 2}, 5, true, {2, 0, 2}},
                      SampleCase{"FarAwayIsNotFound", {50, 0, 0}, 10, false, {}},
                      SampleCase{"AboveButBeyondTheRadius", {0, 3, 0}, 2.5f, false, {}},
                      // The border lies one agent radius in from the floor's edge.
                      SampleCase{"BesideTheFloorSnapsToTheBorder", {12, 0, 0}, 5, true, {9.5f, 0, 0}},
                      SampleCase{"OutsideTheBorderButWithinTheFloor", {9.9f, 0, 1}, 1, true, {9.5f, 0, 1}},
                      SampleCase{"NegativeRadiusFindsNothing", {0, 0, 0}, -1, false, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavMeshFloor, EdgeDistanceFromTheCentreIsHalfTheFloorLessTheAgentRadius) {
  float distance = 0;
  Vec3 edge;
  ASSERT_TRUE(mesh->findClosestEdge({0, 0, 0}, distance, edge));
  EXPECT_NEAR(distance, 10 - mesh->settings().agentRadius, kEdgeSlack);
  // All four sides are equally far from the centre, so the test takes whichever axis the answer
  // lies on.
  EXPECT_NEAR(std::max(std::abs(edge.x), std::abs(edge.z)), 9.5f, kEdgeSlack);
}

TEST_F(NavMeshFloor, EdgeNearestAPointNearOneSideIsOnThatSide) {
  float distance = 0;
  Vec3 edge;
  ASSERT_TRUE(mesh->findClosestEdge({8, 0.2f, 1}, distance, edge));
  // The border is at 9.5 and the point at 8.
  EXPECT_NEAR(distance, 1.5f, kEdgeSlack);
  EXPECT_NEAR(edge.x, 9.5f, kEdgeSlack);
  EXPECT_NEAR(edge.z, 1, kEdgeSlack);
}

TEST_F(NavMeshFloor, EdgeQueryFailsFarFromTheMesh) {
  // An arbitrary value that must still be there after both queries fail.
  float distance = 7;
  Vec3 edge;
  EXPECT_FALSE(mesh->findClosestEdge({0, 30, 0}, distance, edge));
  EXPECT_FALSE(mesh->findClosestEdge({40, 0, 0}, distance, edge));
  EXPECT_EQ(distance, 7) << "a failed query leaves the distance alone";
}

TEST(NavMeshBuild, ObstacleBoxIsCarvedWithTheAgentRadiusAroundIt) {
  NavGeometry g = floor(20);
  // The first triple is the centre and the second the half sizes, so this box stands on the floor
  // and covers 2 units each way; with the agent radius the hole reaches 2.5.
  g.obstacles.push_back({{0, 1, 0}, {2, 1, 2}, {}});
  auto mesh = NavMesh::build(g);
  ASSERT_NE(mesh, nullptr);
  Vec3 hit;
  // A radius of 1 stays inside the hole and finds nothing, while 5 reaches its rim.
  EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, 1, hit));
  ASSERT_TRUE(mesh->samplePosition({0, 0, 0}, 5, hit));
  EXPECT_NEAR(std::max(std::abs(hit.x), std::abs(hit.z)), 2.5f, kEdgeSlack);
  float distance = 0;
  Vec3 edge;
  ASSERT_TRUE(mesh->findClosestEdge({5, 0, 0}, distance, edge));
  // The hole's rim at 2.5 is 2.5 from the point, the floor's border at 9.5 is 4.5 away.
  EXPECT_NEAR(distance, 2.5f, kEdgeSlack) << "the obstacle is nearer than the floor's border";
}

TEST(NavMeshPath, GoesRoundAWallAndOnlyWhereTheMeshJoins) {
  NavGeometry g = floor(20);
  g.obstacles.push_back({{0, 1, 0}, {0.5f, 1, 6}, {}});  // a wall 12 long across x = 0
  g.addBoxTop({30, -0.5f, 0}, {4, 0.5f, 4});              // an island apart from the floor
  auto mesh = NavMesh::build(g);
  ASSERT_NE(mesh, nullptr);
  std::vector<Vec3> corners;
  ASSERT_TRUE(mesh->findPath({-5, 0, 0}, {5, 0, 0}, corners));
  // A straight walk would have two corners, its start and end; a detour needs at least one more.
  ASSERT_GE(corners.size(), 3u) << "the straight way is walled";
  EXPECT_NEAR(corners.front().x, -5, kEdgeSlack);
  EXPECT_NEAR(corners.back().x, 5, kEdgeSlack);
  float length = 0;
  for (size_t i = 1; i < corners.size(); ++i) length += Vec3::distance(corners[i - 1], corners[i]);
  // Round an end of the wall, widened by the agent radius: twice the way to (±1, 6.5).
  EXPECT_NEAR(length, 2 * std::hypot(4.0f, 6.5f) + 2, 1.0f);

  EXPECT_FALSE(mesh->findPath({-5, 0, 0}, {30, 0, 0}, corners)) << "no walk to the island";
  // A failed search also empties the list, so the corners of the earlier path can't be mistaken
  // for a new one.
  EXPECT_TRUE(corners.empty());
  EXPECT_FALSE(mesh->findPath({-5, 0, 0}, {60, 0, 0}, corners)) << "nowhere near the mesh";
  // Shows that the island has mesh of its own, so the refusal above comes from the gap and not
  // from missing ground.
  EXPECT_TRUE(mesh->findPath({30, 0, 1}, {31, 0, -2}, corners)) << "across the island itself";
}

TEST(NavMeshBuild, TurnedObstacleCarvesItsOwnOutlineNotItsBoundingBox) {
  NavGeometry g = floor(20);
  g.obstacles.push_back({{0, 1, 0}, {2, 1, 2}, Quat::euler({0, 45, 0})});
  auto mesh = NavMesh::build(g);
  ASSERT_NE(mesh, nullptr);
  Vec3 hit;
  // Its sides lie 2 from the centre across the diagonals, its corners 2.83 out along the axes.
  EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, 2.3f, hit));
  // The point is about 3.1 from the centre along the diagonal, beyond the carved 2.5. An upright
  // box widened by the radius would have covered it, since 2.2 is less than 2.5 on both axes.
  EXPECT_TRUE(mesh->samplePosition({2.2f, 0.2f, 2.2f}, 0.1f, hit))
      << "corner of the bounding box, outside the turned box";
  // Along the axis the turned box's corner reaches 2.83, past this point at 2.6, where an upright
  // box would end at 2.5.
  EXPECT_FALSE(mesh->samplePosition({2.6f, 0.2f, 0}, 0.1f, hit)) << "inside the turned box";
}

TEST(NavMeshBuild, BoxUnderWhichNoAgentFitsBlocksTheGroundBeneath) {
  NavGeometry g = floor(20);
  g.obstacles.push_back({{0, 1.5f, 0}, {2, 0.5f, 2}, {}});  // underside 1 unit up, agents are 2 tall
  auto mesh = NavMesh::build(g);
  ASSERT_NE(mesh, nullptr);
  Vec3 hit;
  // The radius of 1 reaches neither the top of the box at y = 2 nor the open floor around it.
  EXPECT_FALSE(mesh->samplePosition({0, 0, 0}, 1, hit));
}

TEST(NavMeshBuild, TilesJoinSeamlesslyOnALargeFloor) {
  NavBuildSettings settings;
  // Small tiles put many seams in the floor, which the queries below have to look across.
  settings.tileCells = 32;
  auto mesh = NavMesh::build(floor(100), settings);
  ASSERT_NE(mesh, nullptr);
  // More than 100 tiles confirms that the floor really was split; on a single tile the seam checks
  // would mean nothing.
  EXPECT_GT(mesh->tileCount(), 100);
  float distance = 0;
  Vec3 edge;
  ASSERT_TRUE(mesh->findClosestEdge({0.3f, 0, -0.7f}, distance, edge));
  // The nearest border is the one towards -z, where the point is already 0.7 nearer than the
  // centre: 48.8.
  EXPECT_NEAR(distance, 49.5f - 0.7f, kEdgeSlack) << "tile seams are not edges";
  Vec3 hit;
  EXPECT_TRUE(mesh->samplePosition({44, 1, 44}, 1.5f, hit));
}

TEST(NavMeshBuild, SteepTrianglesAreNotWalkableWhicheverWayTheyFace) {
  // Both vertex orders are tried, because a triangle's facing reverses with its order and must not
  // turn a wall into ground.
  for (bool flip : {false, true}) {
    NavGeometry g = floor(20);
    // The wall's vertices go after the floor's, so its indices start from this count.
    const int base = static_cast<int>(g.vertices.size());
    // A wall 4 units high standing on the floor along x = 0.
    g.vertices.insert(g.vertices.end(), {{0, 0, -5}, {0, 0, 5}, {0, 4, 5}, {0, 4, -5}});
    if (flip)
      g.indices.insert(g.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
      g.indices.insert(g.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
    auto mesh = NavMesh::build(g);
    ASSERT_NE(mesh, nullptr);
    Vec3 hit;
    EXPECT_FALSE(mesh->samplePosition({0, 4, 0}, 1, hit)) << "flip " << flip;
    float distance = 0;
    Vec3 edge;
    ASSERT_TRUE(mesh->findClosestEdge({2, 0, 0}, distance, edge));
    // The wall at x = 0 keeps agents 0.5 away, which leaves 1.5 of the 2 units.
    EXPECT_NEAR(distance, 1.5f, kEdgeSlack) << "the wall bounds the floor; flip " << flip;
  }
}

TEST(NavMeshBuild, RefusesGeometryWithoutWholeTrianglesAndSaysWhy) {
  Log::clear();
  NavGeometry g;
  EXPECT_EQ(NavMesh::build(g), nullptr);
  EXPECT_TRUE(hasLogLine("navigation: cannot build mesh: no whole triangles"));
  g = floor(20);
  // One index too many leaves a last triangle unfinished.
  g.indices.push_back(0);
  EXPECT_EQ(NavMesh::build(g), nullptr);
  g = floor(20);
  // The floor has far fewer than 100 vertices, so this index points at none.
  g.indices.back() = 99;
  EXPECT_EQ(NavMesh::build(g), nullptr);
  EXPECT_TRUE(hasLogLine("navigation: cannot build mesh: triangle index out of range"));
  g = floor(20);
  g.vertices[1].z = std::nanf("");
  EXPECT_EQ(NavMesh::build(g), nullptr);
  EXPECT_TRUE(hasLogLine("navigation: cannot build mesh: vertex not finite"));
}

TEST(NavMeshBuild, RefusesNonsenseSettingsAndSaysWhy) {
  Log::clear();
  NavBuildSettings settings;
  settings.agentHeight = 0;
  EXPECT_EQ(NavMesh::build(floor(20), settings), nullptr);
  EXPECT_TRUE(hasLogLine("navigation: cannot build mesh: agentHeight must be positive"));
}

TEST(NavMeshBuild, GroundTooSmallForTheAgentGivesNoMesh) {
  Log::clear();
  // Taking the agent radius of 0.5 off each side of a floor only 0.4 from centre to edge leaves
  // nothing.
  EXPECT_EQ(NavMesh::build(floor(0.8f)), nullptr);
  EXPECT_TRUE(hasLogLine("navigation: cannot build mesh: nothing walkable"));
}

TEST(NavMeshGeometry, HashFollowsGeometryAndSettings) {
  NavGeometry a = floor(20), b = floor(20);
  NavBuildSettings settings;
  EXPECT_EQ(a.hash(settings), b.hash(settings));
  b.obstacles.push_back({{1, 0, 1}, {1, 1, 1}, {}});
  EXPECT_NE(a.hash(settings), b.hash(settings));
  b = floor(20);
  b.vertices[0].x += 0.01f;
  // Even a shift of 0.01, far below the slack allowed for borders, has to change the hash, or a
  // mesh stored under it could be taken for the wrong geometry.
  EXPECT_NE(a.hash(settings), b.hash(settings));
  NavBuildSettings wider = settings;
  wider.agentRadius = 1;
  // The settings count as well: the same ground gives a different mesh for a wider agent.
  EXPECT_NE(a.hash(settings), a.hash(wider));
}

// Prepares a mesh of several tiles with a turned obstacle and saves it, so that each test starts
// from the same original and its bytes.
class NavMeshSaved : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clear();
    NavGeometry g = floor(40);
    g.obstacles.push_back({{3, 1, 3}, {2, 1, 4}, Quat::euler({0, 30, 0})});
    NavBuildSettings settings;
    settings.tileCells = 48;  // several tiles
    original = NavMesh::build(g, settings);
    ASSERT_NE(original, nullptr);
    bytes = original->save();
  }
  std::unique_ptr<NavMesh> original;
  std::vector<std::uint8_t> bytes;
};

TEST_F(NavMeshSaved, LoadedMeshAnswersEveryQueryAsTheOriginal) {
  auto loaded = NavMesh::load(bytes);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->tileCount(), original->tileCount());
  EXPECT_EQ(loaded->polygonCount(), original->polygonCount());
  EXPECT_EQ(loaded->settings().agentRadius, original->settings().agentRadius);
  // The grid runs to 22 while the floor ends at 20, so misses are compared as well as hits.
  for (float x = -22; x <= 22; x += 2.75f) {
    for (float z = -22; z <= 22; z += 2.75f) {
      // Equal starting values keep the comparison valid on a miss, when the outputs are left as
      // they were.
      Vec3 a{-1, -1, -1}, b{-1, -1, -1};
      ASSERT_EQ(original->samplePosition({x, 1, z}, 2, a), loaded->samplePosition({x, 1, z}, 2, b));
      EXPECT_EQ(a, b);
      float da = -1, db = -1;
      Vec3 ea, eb;
      ASSERT_EQ(original->findClosestEdge({x, 0, z}, da, ea), loaded->findClosestEdge({x, 0, z}, db, eb));
      // Compared exactly and not within a tolerance, since both meshes should hold the same
      // numbers.
      EXPECT_EQ(da, db);
      EXPECT_EQ(ea, eb);
    }
  }
  // Saving again must give the same bytes, which shows that loading loses nothing.
  EXPECT_EQ(loaded->save(), bytes);
}

TEST_F(NavMeshSaved, DamagedBytesAreRefusedWithAReason) {
  struct Damage {
    const char* why;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<std::uint8_t> wrongMagic = bytes, wrongVersion = bytes, wrongTile = bytes;
  wrongMagic[0] ^= 0xff;
  // The version follows the four bytes of the magic number, so this changes its first byte.
  wrongVersion[4] ^= 0xff;
  // Adds up what save() writes ahead of the first tile's data. A change to that layout has to be
  // followed here, or the flipped byte lands somewhere else and another reason is logged.
  const size_t firstTile = 4 + 4 + sizeof(NavBuildSettings) + 28 + 4 + 4;
  wrongTile[firstTile] ^= 0xff;  // the tile's own magic number
  // The 20 bytes of the short header get past the magic number and version, which take 8, so the
  // failure comes from the length. Dropping the last byte leaves the header whole and cuts the
  // last tile.
  const std::vector<Damage> cases{
      {"not a mesh of this version", {}},
      {"not a mesh of this version", wrongMagic},
      {"not a mesh of this version", wrongVersion},
      {"truncated header", {bytes.begin(), bytes.begin() + 20}},
      {"truncated tile", {bytes.begin(), bytes.end() - 1}},
      {"damaged tile", wrongTile},
  };
  for (const Damage& d : cases) {
    // Three cases share one reason, so without clearing the log the line from an earlier case
    // would pass for a later one.
    Log::clear();
    EXPECT_EQ(NavMesh::load(d.bytes), nullptr) << d.why;
    EXPECT_TRUE(hasLogLine(std::string("navigation: cannot read mesh: ") + d.why)) << d.why;
  }
}

}  // namespace
}  // namespace dl
