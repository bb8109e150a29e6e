#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/EngineFixture.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/navigation/Navigation.h"
#include "platform/navigation/NavigationSystem.h"

namespace dl {
namespace {

namespace fs = std::filesystem;

// Sizes here are full extents: a ground 1 high centred at y = -0.5 has its top at 0, and 20 wide
// means 10 to each side, with the mesh border at 9.5.
constexpr const char* kField = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "NavWalkable", "size": [20, 1, 20]}]},
  {"name": "Deer", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent"}]}
]})";

// The wall covers |x| < 0.5 and |z| < 6 across the straight way from the deer to x = 5. With the
// agent radius it blocks to about 6.5, leaving a gap at each end up to the border at 9.5.
constexpr const char* kWalledField = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "NavWalkable", "size": [20, 1, 20]}]},
  {"name": "Wall", "position": [0, 1, 0], "components": [{"type": "NavWalkable", "size": [1, 2, 12], "isObstacle": true}]},
  {"name": "Deer", "position": [-5, 0, 0], "components": [{"type": "NavMeshAgent"}]}
]})";

constexpr const char* kBare = R"({"objects": [{"name": "Sign", "position": [0, 0, 0]}]})";

/// The animals' arrival rule, on the component.
bool arrived(const NavMeshAgent& a) {
  // Ruling out a pending path first keeps an agent that has just been given a destination from
  // counting as arrived.
  return !a.pathPending() && a.remainingDistance() <= a.stoppingDistance &&
         (!a.hasPath() || a.velocity().sqrMagnitude() == 0);
}

/// Each test gets its own user cache directory.
class NavigationScene : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The counter separates tests within one process and the process id separates test runs side
    // by side.
    static int counter = 0;
    cacheRoot_ =
        fs::temp_directory_path() / ("dustline-nav-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(cacheRoot_);
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // after setenv.
    if (const char* old = std::getenv("XDG_CACHE_HOME")) oldCache_ = old;
    setenv("XDG_CACHE_HOME", cacheRoot_.c_str(), 1);
  }
  void TearDown() override {
    // A variable that was unset before must be unset again, not left as an empty string.
    if (oldCache_)
      setenv("XDG_CACHE_HOME", oldCache_->c_str(), 1);
    else
      unsetenv("XDG_CACHE_HOME");
    fs::remove_all(cacheRoot_);
  }

  fs::path cacheDir() const { return cacheRoot_ / "dustline" / "navmesh"; }
  std::vector<fs::path> cacheFiles() const {
    std::vector<fs::path> out;
    // directory_iterator throws on a missing directory, and there is none until a mesh has been
    // cached.
    if (fs::exists(cacheDir()))
      for (const auto& e : fs::directory_iterator(cacheDir())) out.push_back(e.path());
    return out;
  }

  // The lookup is dereferenced unchecked, so the scene must hold a "/Deer" when this is called.
  NavMeshAgent& deer() { return *component<NavMeshAgent>("/Deer"); }
  Object& deerObject() { return *find("/Deer"); }

  /// Runs frames until the deer has arrived and stands still; false on timeout.
  bool walk(float seconds = 20, const std::function<void()>& each = {}) {
    // Counts simulated time, not clock time. The callback runs before the arrival check, so it
    // sees the final frame too. The velocity is tested again because arrived() accepts an agent
    // without a path whatever its speed.
    for (float t = 0; t < seconds; t += kFrame) {
      runFrames(1);
      if (each) each();
      if (arrived(deer()) && deer().velocity() == Vec3{}) return true;
    }
    return false;
  }

 private:
  fs::path cacheRoot_;
  std::optional<std::string> oldCache_;
};

TEST_F(NavigationScene, QueriesAnswerOnTheLoadedScenesMesh) {
  startEngine(kField);
  Vec3 hit;
  ASSERT_TRUE(Navigation::samplePosition({0, 3, 0}, 5, hit));
  EXPECT_NEAR(hit.x, 0, 0.01f);
  EXPECT_NEAR(hit.y, 0, 0.45f);
  EXPECT_FALSE(Navigation::samplePosition({50, 0, 0}, 10, hit));
  float distance = 0;
  Vec3 edge;
  ASSERT_TRUE(Navigation::findClosestEdge({0, 0, 0}, distance, &edge));
  EXPECT_NEAR(distance, 9.5f, 0.3f);
  EXPECT_NEAR(std::max(std::abs(edge.x), std::abs(edge.z)), 9.5f, 0.3f);
  float plain = 0;
  // The edge point is optional; leaving it out must not change the distance.
  ASSERT_TRUE(Navigation::findClosestEdge({0, 0, 0}, plain));
  EXPECT_EQ(plain, distance);
}

TEST_F(NavigationScene, QueriesFailOnceTheSceneHasNoWalkableGround) {
  assets.addScene("field.json", kField);
  assets.addScene("bare.json", kBare);
  startEngine();
  Vec3 hit;
  float distance = 0;
  EXPECT_FALSE(Navigation::samplePosition({0, 0, 0}, 5, hit)) << "nothing loaded yet";
  engine().loadSceneNow(engine().sceneFile(0), 0);
  EXPECT_TRUE(Navigation::samplePosition({0, 0, 0}, 5, hit));
  // Unlike loadSceneNow, this load is given a frame to take effect before the queries are
  // repeated. Index 1 is the bare scene, the second one added.
  engine().loadScene(1);
  runFrames(1);
  EXPECT_FALSE(Navigation::samplePosition({0, 0, 0}, 5, hit));
  EXPECT_FALSE(Navigation::findClosestEdge({0, 0, 0}, distance));
  EXPECT_TRUE(cacheFiles().size() == 1) << "a scene without ground caches nothing";
}

TEST_F(NavigationScene, AgentWalksItsObjectToTheDestinationFacingTheWay) {
  startEngine(kField);
  ASSERT_TRUE(deer().setDestination({5, 0, 0}));
  // Checked before any frame has run, while the path is still to be worked out.
  EXPECT_TRUE(deer().pathPending());
  EXPECT_EQ(deer().destination(), (Vec3{5, 0, 0}));
  float fastest = 0;
  // The peak is sampled on every frame because the agent has stopped by the time walk() returns.
  ASSERT_TRUE(walk(20, [&] { fastest = std::max(fastest, deer().velocity().magnitude()); }));
  EXPECT_NEAR(fastest, deer().speed, 0.05f);
  const Vec3 at = deerObject().position();
  EXPECT_NEAR(at.x, 5, 0.15f);
  EXPECT_NEAR(at.z, 0, 0.15f);
  EXPECT_NEAR(at.y, 0, 0.45f) << "stands on the mesh";
  EXPECT_EQ(deer().remainingDistance(), 0);
  EXPECT_NEAR(deerObject().eulerAngles().y, 90, 6) << "turned to face +x";
}

TEST_F(NavigationScene, AgentTurnsNoFasterThanItsAngularSpeed) {
  startEngine(kField);
  deer().angularSpeed = 60;
  ASSERT_TRUE(deer().setDestination({-5, 0, -8}));  // straight behind it is -z; it starts facing +z
  runFrames(31);
  // remainder folds the yaw into -180 to 180, so a turn the other way, read as 330, becomes -30
  // and counts as 30.
  const float turned = std::abs(std::remainder(deerObject().eulerAngles().y, 360.0f));
  EXPECT_GT(turned, 20);
  EXPECT_LT(turned, 31.0f) << "60 degrees a second for half a second";
}

TEST_F(NavigationScene, AgentGoesAroundACarvedObstacle) {
  startEngine(kWalledField);
  ASSERT_TRUE(deer().setDestination({5, 0, 0}));
  bool crossedWall = false;
  float widest = 0;
  ASSERT_TRUE(walk(30, [&] {
    Vec3 p = deerObject().position();
    // The test uses the wall's bare outline without the agent radius. `widest` then shows that the
    // deer passed beyond an end of the wall at |z| = 6.
    crossedWall = crossedWall || (std::abs(p.x) < 0.5f && std::abs(p.z) < 6);
    widest = std::max(widest, std::abs(p.z));
  }));
  EXPECT_FALSE(crossedWall);
  EXPECT_GT(widest, 6);
  EXPECT_NEAR(deerObject().position().x, 5, 0.15f);
}

TEST_F(NavigationScene, DisabledAgentHoldsStillAndComesBackWhereItsObjectStands) {
  startEngine(kField);
  ASSERT_TRUE(deer().setDestination({5, 0, 0}));
  // Long enough to be under way but short of the goal 10 units off, so disabling has a path and a
  // velocity to clear.
  runFrames(40);
  deer().setEnabled(false);
  EXPECT_FALSE(deer().hasPath());
  EXPECT_EQ(deer().velocity(), Vec3{});
  EXPECT_FALSE(deer().setDestination({5, 0, 0}));
  const Vec3 held = deerObject().position();
  runFrames(30);
  EXPECT_EQ(deerObject().position(), held);
  // Moved while disabled, so the agent has to take up the object's new place when it is enabled
  // and not return to where it stopped.
  deerObject().setPosition({0, 0, -7});
  deer().setEnabled(true);
  runFrames(1);
  EXPECT_NEAR(deerObject().position().z, -7, 0.05f);
  EXPECT_FALSE(deer().hasPath()) << "a re-enabled agent starts without a path";
  ASSERT_TRUE(deer().setDestination({5, 0, 0}));
  EXPECT_TRUE(walk());
  EXPECT_NEAR(deerObject().position().x, 5, 0.15f);
}

TEST_F(NavigationScene, MovingTheObjectByHandMovesTheAgentAndKeepsItsDestination) {
  startEngine(kField);
  ASSERT_TRUE(deer().setDestination({5, 0, 0}));
  runFrames(20);
  deerObject().setPosition({0, 0, 7});
  runFrames(1);
  // One frame's walk towards the goal may cost a little of the 7, hence the lower bound of 6.8.
  EXPECT_GT(deerObject().position().z, 6.8f) << "not dragged back to where the agent was";
  ASSERT_TRUE(walk());
  EXPECT_NEAR(deerObject().position().x, 5, 0.15f);
  EXPECT_NEAR(deerObject().position().z, 0, 0.15f);
}

TEST_F(NavigationScene, BaseOffsetHoldsTheObjectAboveTheMesh) {
  startEngine(kField);
  deer().baseOffset = 1;
  deerObject().setPosition({-5, 1, 0});
  runFrames(2);
  EXPECT_NEAR(deerObject().position().y, 1, 0.45f);
  // The mesh lies between 0 and 0.45 above the ground, so with the offset the object belongs
  // between 1 and 1.45.
  EXPECT_GE(deerObject().position().y, 1);
}

TEST_F(NavigationScene, AgentAddedAfterTheSceneLoadedFindsTheMesh) {
  assets.addScene("field.json", R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "NavWalkable", "size": [20, 1, 20]}]}]})");
  startEngine();
  engine().loadSceneNow(engine().sceneFile(0), 0);
  Object* fawn = engine().createObject("Fawn");
  fawn->setPosition({-5, 0, 5});
  auto* agent = fawn->addComponent<NavMeshAgent>();
  // No frame has run since the agent was added, so it must already be on the mesh for this to
  // succeed.
  ASSERT_TRUE(agent->setDestination({5, 0, 5}));
  for (int i = 0; i < 600 && !(arrived(*agent) && agent->velocity() == Vec3{}); ++i) runFrames(1);
  EXPECT_NEAR(fawn->position().x, 5, 0.15f);
}

TEST_F(NavigationScene, DestroyedAgentLeavesTheCrowd) {
  startEngine(kField);
  ASSERT_TRUE(deer().setDestination({5, 0, 0}));
  // The deer has to be walking when it is destroyed, or there would be no path for the new agent
  // to inherit.
  runFrames(5);
  engine().destroy(&deerObject());
  runFrames(5);
  Object* fawn = engine().createObject("Fawn");
  fawn->setPosition({-5, 0, 0});
  auto* agent = fawn->addComponent<NavMeshAgent>();
  runFrames(1);
  EXPECT_FALSE(agent->hasPath()) << "the new agent does not inherit the old one's walk";
  EXPECT_NEAR(fawn->position().x, -5, 0.05f);
}

class NavigationCache : public NavigationScene {
 protected:
  static std::string readText(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static void writeText(const fs::path& file, const std::string& text) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }
  /// Loads the field scene (starting the engine the first time) and returns the one cache file.
  fs::path loadField() {
    if (!started_) assets.addScene("field.json", kField), startEngine(), started_ = true;
    engine().loadSceneNow(engine().sceneFile(0), 0);
    auto files = cacheFiles();
    return files.size() == 1 ? files[0] : fs::path{};
  }
  bool started_ = false;
};

TEST_F(NavigationCache, BuiltMeshIsCachedUnderTheSceneNameAndGeometryHash) {
  const fs::path file = loadField();
  ASSERT_FALSE(file.empty());
  const std::string name = file.filename().string();
  EXPECT_EQ(name.rfind("field-", 0), 0u) << name;
  EXPECT_EQ(file.extension(), ".navmesh");
  EXPECT_EQ(name.size(), std::string("field-").size() + 16 + std::string(".navmesh").size());
  EXPECT_NE(NavigationSystem::fromCacheText(readText(file)), nullptr);
}

TEST_F(NavigationCache, ChangedGeometryMissesTheCacheAndReplacesTheOldFile) {
  const fs::path first = loadField();
  find("/Ground")->setPosition({3, -0.5f, 0});
  engine().system<NavigationSystem>().rebuild();
  auto files = cacheFiles();
  ASSERT_EQ(files.size(), 1u);
  EXPECT_NE(files[0], first);
  Vec3 hit;
  // Moved by 3, the ground ends at 13 and its border at 12.5. Before the move the border was at
  // 9.5, out of this query's reach.
  EXPECT_TRUE(Navigation::samplePosition({12, 0, 0}, 0.5f, hit)) << "the moved ground is walkable";
}

TEST_F(NavigationCache, CachedMeshIsLoadedInsteadOfBuilt) {
  const fs::path file = loadField();
  ASSERT_FALSE(file.empty());
  // Put a much larger mesh under the field's name: if the cache is read, it shows.
  NavGeometry big;
  big.addBoxTop({0, -0.5f, 0}, {50, 0.5f, 50});
  writeText(file, NavigationSystem::cacheText(*NavMesh::build(big)));
  loadField();
  Vec3 hit;
  EXPECT_TRUE(Navigation::samplePosition({40, 0, 40}, 1, hit));
}

TEST_F(NavigationCache, DamagedCacheIsRebuiltAndReplaced) {
  const fs::path file = loadField();
  ASSERT_FALSE(file.empty());
  const std::string good = readText(file);
  std::string flipped = good;
  flipped.back() ^= 0x01;  // a bit of the last tile, the checksum left as it was
  for (const auto& [damage, why] : {std::pair{std::string("\1\2\3\4\5"), "not a mesh cache"},
                                    std::pair{good.substr(0, good.size() - 1), "its checksum does not match"},
                                    std::pair{flipped, "its checksum does not match"}}) {
    writeText(file, damage);
    Log::clear();
    ASSERT_EQ(loadField(), file);
    EXPECT_TRUE(test::logged(std::string("navigation: cannot read mesh: ") + why)) << why;
    EXPECT_TRUE(test::logged("is damaged; building the mesh again")) << why;
    Vec3 hit;
    EXPECT_TRUE(Navigation::samplePosition({0, 0, 0}, 1, hit));
    EXPECT_EQ(readText(file), good) << "rebuilt and written again";
  }
}

}  // namespace
}  // namespace dl
