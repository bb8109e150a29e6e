/*
 * Loads a scene whose road sections each carry a mesh of their own, and checks that the meshes
 * follow when a section moves. The navigation system holds one layer for the scene and one for
 * each NavMeshRoot; queries take world positions and are answered from the layer found there. The
 * fixture points the cache at a private folder before the engine loads the scene, so the cached
 * meshes can be listed and then removed. A last test, without the fixture, compares a mesh with
 * the terrain it was built from.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/terrain/Terrain.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// A start field at the origin, and two road sections of one shape far out along z,
// each carrying its own ground; the second is hidden, as a section ahead is.
constexpr const char* kRoad = R"({"objects": [
  {"name": "Start", "position": [0, -0.5, 0], "components": [{"type": "NavWalkable", "size": [20, 1, 20]}]},
  {"name": "SectionA", "position": [0, 0, 100], "components": [{"type": "NavMeshRoot"}],
   "children": [{"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "NavWalkable", "size": [30, 1, 60]}]}]},
  {"name": "SectionB", "active": false, "position": [0, 0, 200], "components": [{"type": "NavMeshRoot"}],
   "children": [{"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "NavWalkable", "size": [30, 1, 60]}]}]},
  {"name": "Deer", "position": [0, 0, 95], "components": [{"type": "NavMeshAgent"}]},
  {"name": "Fawn", "position": [2, 0, 2], "components": [{"type": "NavMeshAgent"}]}
]})";

// Redirects the mesh cache through XDG_CACHE_HOME for the length of one test. The variable belongs
// to the whole process, so TearDown has to put back what was there.
class NavMeshRootTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The process id and the test's name keep tests that run at the same time out of each other's
    // folder.
    cacheRoot_ = fs::temp_directory_path() / ("dustline-navroot-" + std::to_string(getpid()) + "-" +
                                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(cacheRoot_);
    // An empty optional records that the variable was not set, which TearDown answers by unsetting
    // it instead of storing a blank value.
    if (const char* old = std::getenv("XDG_CACHE_HOME")) oldCache_ = old;
    setenv("XDG_CACHE_HOME", cacheRoot_.c_str(), 1);
    assets.addScene("road.json", kRoad);
    startEngine();
    engine().loadSceneNow(engine().sceneFile(0), 0);
  }
  void TearDown() override {
    if (oldCache_)
      setenv("XDG_CACHE_HOME", oldCache_->c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
    fs::remove_all(cacheRoot_);
  }

  NavigationSystem& nav() { return engine().system<NavigationSystem>(); }
  NavMeshAgent& deer() { return *component<NavMeshAgent>("/Deer"); }
  // Lists the cached meshes without the last '-' and what follows it, so a file "road-SectionA-x"
  // would be listed as "road-SectionA". The names are sorted because a directory is read in no
  // fixed order.
  std::vector<std::string> cacheNames() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(cacheRoot_ / "dustline" / "navmesh"))
      names.push_back(e.path().filename().string().substr(0, e.path().filename().string().rfind('-')));
    std::sort(names.begin(), names.end());
    return names;
  }
  // The radius of 0.5 keeps the search local, so mesh further off can't answer for a bare spot.
  bool walkable(Vec3 at) {
    Vec3 hit;
    return Navigation::samplePosition(at, 0.5f, hit);
  }

  fs::path cacheRoot_;
  std::optional<std::string> oldCache_;
};

TEST_F(NavMeshRootTest, EachRootCarriesItsOwnMeshAndOneShapeIsBuiltOnce) {
  // One layer for each of the two sections, the hidden one included, and one for the scene itself.
  ASSERT_EQ(nav().layers().size(), 3u);
  EXPECT_EQ(nav().layers()[0]->mesh, nav().layers()[1]->mesh) << "two sections of one shape share a mesh";
  EXPECT_TRUE(walkable({0, 0, 0}));
  // Section A's ground is 60 long and centred on z = 100, so it covers 70 to 130; the start field
  // ends at z = 10, which leaves z = 50 bare.
  EXPECT_TRUE(walkable({0, 0, 120})) << "the first section's ground";
  EXPECT_TRUE(walkable({0, 0, 220})) << "the hidden section's ground is ready for it";
  EXPECT_FALSE(walkable({0, 0, 50})) << "between the grounds";
  // The scene's mesh and one per shape, each under its own name: none removes another.
  EXPECT_EQ(cacheNames(), (std::vector<std::string>{"road", "road-SectionA"}));
}

TEST_F(NavMeshRootTest, MovingARootMovesItsMeshAndTheAgentsOnIt) {
  ASSERT_NE(nav().layerAt({0, 0, 95}), nullptr);
  EXPECT_TRUE(nav().layerAt({0, 0, 95})->carried) << "the deer stands on the section";
  runFrames(2);
  // The deer stands 5 short of the section's origin, at z = 95 against 100, and has to keep that
  // place: 500 - 5 = 495.
  find("/SectionA")->setPosition({40, 0, 500});
  runFrames(2);
  const Vec3 at = find("/Deer")->position();
  EXPECT_NEAR(at.x, 40, 0.2f);
  EXPECT_NEAR(at.z, 495, 0.2f) << "carried along with its section";
  EXPECT_TRUE(walkable({40, 0, 520}));
  EXPECT_FALSE(walkable({0, 0, 120})) << "nothing left where the section stood";
  ASSERT_TRUE(deer().setDestination({45, 0, 510}));
  // Waits for the path as well as the distance, with a limit of 600 frames so that a stuck agent
  // fails the checks below instead of hanging the test.
  for (int i = 0; i < 600 && (deer().pathPending() || deer().remainingDistance() > 0.2f); ++i) runFrames(1);
  EXPECT_NEAR(find("/Deer")->position().x, 45, 0.3f);
  EXPECT_NEAR(find("/Deer")->position().z, 510, 0.3f);
  EXPECT_NEAR(find("/Fawn")->position().z, 2, 0.01f) << "the start field's agent stays";
}

TEST_F(NavMeshRootTest, QueriesOnAMovedSectionAnswerInWorldSpace) {
  // No frame runs between the move and the queries, so they have to take the section's new place
  // into account at once.
  find("/SectionA")->setPosition({40, 0, 500});
  float distance = 0;
  Vec3 edge;
  ASSERT_TRUE(Navigation::findClosestEdge({40, 0, 500}, distance, &edge));
  EXPECT_NEAR(distance, 14.5f, 0.3f) << "half the section's width, less the agent's radius";
  // The left and right borders are equally near to the centre line, so either one is accepted.
  EXPECT_NEAR(std::abs(edge.x - 40), 14.5f, 0.3f);
  std::vector<Vec3> corners;
  ASSERT_TRUE(Navigation::findPath({40, 0, 480}, {50, 0, 520}, corners));
  EXPECT_NEAR(corners.back().x, 50, 0.1f);
  EXPECT_NEAR(corners.back().z, 520, 0.1f);
  // Both ends lie on a mesh, but on different ones, and a path can't cross from one to the other.
  EXPECT_FALSE(Navigation::findPath({0, 0, 0}, {40, 0, 500}, corners)) << "no walk joins the field and the section";
}

TEST_F(NavMeshRootTest, AnAgentTeleportedOntoAnotherMeshWalksThere) {
  runFrames(1);
  // Section B is hidden, but its ground from z = 170 to 230 is in the navigation system all the
  // same, so the fawn can walk there.
  find("/Fawn")->setPosition({0, 0, 210});
  runFrames(2);
  ASSERT_TRUE(component<NavMeshAgent>("/Fawn")->setDestination({5, 0, 215}));
  // Planning is waited out first, so the 240 frames that follow are all left for the walk of about
  // 7 units.
  for (int i = 0; i < 600 && component<NavMeshAgent>("/Fawn")->pathPending(); ++i) runFrames(1);
  runFrames(240);
  EXPECT_NEAR(find("/Fawn")->position().x, 5, 0.3f);
  EXPECT_NEAR(find("/Fawn")->position().z, 215, 0.3f);
}

// A section's ground with relief: the mesh follows the terrain's own surface.
TEST(NavWalkableTerrain, TheMeshLiesOnTheTerrainsSurface) {
  test::TempAssets assets;
  assets.addScene("hills.json", R"({"objects": [
    {"name": "Section", "position": [10, 5, 10], "components": [{"type": "NavMeshRoot", "cellSize": 0.5}],
     "children": [{"name": "Ground", "position": [0, 0, 0], "rotation": [0, 20, 0], "components": [
       {"type": "Terrain", "seed": 3, "amplitude": 3, "wavelength": 30, "width": 60, "length": 60, "cell": 2},
       {"type": "NavWalkable", "terrain": true}]}]}
  ]})");
  Engine engine(assets.root());
  engine.system<NavigationSystem>().cacheDir.clear();
  engine.loadSceneNow(engine.sceneFile(0), 0);
  const Object& ground = *engine.activeScene()->find("/Section/Ground");
  const TerrainShape& shape = ground.getComponent<Terrain>()->shape();
  int checked = 0;
  for (float x = -15; x <= 15; x += 5)
    for (float z = -15; z <= 15; z += 5) {
      // The terrain gives heights in its own coordinates. transformPoint brings them into the
      // world, through the ground's turn of 20 degrees and the section's offset of (10, 5, 10).
      const Vec3 surface = ground.transformPoint({x, shape.height(x, z), z});
      Vec3 hit;
      // The search starts one unit above the surface and reaches 2, enough to come down on a mesh
      // that follows the ground.
      ASSERT_TRUE(Navigation::samplePosition(surface + Vec3{0, 1, 0}, 2, hit)) << x << ", " << z;
      EXPECT_NEAR(hit.y, surface.y, 0.5f) << x << ", " << z;  // the mesh sits a cell height or two up
      ++checked;
    }
  // Seven steps from -15 to 15 on each axis make 49 points; the count shows that the loops covered
  // them all.
  EXPECT_EQ(checked, 49);
}

}  // namespace
}  // namespace dl
