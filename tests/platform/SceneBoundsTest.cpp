// A scene is outside input too (a modder's, a damaged download): the work it asks for
// is bounded, and a scene past a bound is refused naming its file before it is built.
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "platform/SceneLoader.h"
#include "platform/physics/PhysicsSystem.h"

namespace dl::test {
namespace {

class SceneBoundsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(R"({"objects": [{"name": "Old"}]})");
  }

  // The loader's refusal, or "" when the scene loads.
  std::string loadError(const fs::path& file) {
    try {
      engine().loadSceneNow(file);
    } catch (const SceneError& e) {
      return e.what();
    }
    return {};
  }

  static std::string flatScene(size_t objects, const std::string& components = "") {
    std::string text = R"({"objects": [)";
    for (size_t i = 0; i < objects; ++i) {
      if (i) text += ',';
      text += R"({"name": "O)";
      text += std::to_string(i);
      text += R"(", "components": [)";
      text += components;
      text += "]}";
    }
    return text + "]}";
  }
};

// Thirty files of forty bytes, each including the next twice, once asked for 2^30 reads.
TEST_F(SceneBoundsTest, IncludesThatMultiplyAreRefusedAtTheFileCount) {
  for (int i = 0; i < 30; ++i) {
    std::string next = "f";
    next += std::to_string(i + 1);
    next += ".json";
    std::string text = R"({"objects": []})";
    if (i < 29) text = std::string(R"({"include": [")").append(next).append(R"(", ")").append(next).append(R"("]})");
    assets.write("scenes/f" + std::to_string(i) + ".json", text);
  }
  const std::string error = loadError(assets.root() / "scenes/f0.json");
  EXPECT_NE(error.find("a scene reads at most 64 files with its includes"), std::string::npos) << error;
  EXPECT_NE(find("/Old"), nullptr) << "the scene that ran goes on";
}

TEST_F(SceneBoundsTest, AScenePastItsSizeIsRefusedWithItsIncludesCounted) {
  // One file of 63 MiB, made here rather than kept in the project.
  const std::string big = R"({"objects": [)" + std::string(size_t{63} << 20, ' ') + "]}";
  std::string error = loadError(assets.write("scenes/big.json", big));
  EXPECT_NE(error.find("big.json: is longer than"), std::string::npos) << error;

  // Three files of 1.5 MB, each within the size alone but not together.
  const std::string part = R"({"objects": [)" + std::string(size_t{3} << 19, ' ') + "]}";
  for (const char* name : {"a", "b", "c"}) assets.write(std::string("scenes/") + name + ".json", part);
  error = loadError(assets.write("scenes/parts.json", R"({"include": ["a.json", "b.json", "c.json"]})"));
  EXPECT_NE(error.find("c.json: is longer than"), std::string::npos) << error;
  EXPECT_NE(error.find("with its includes"), std::string::npos) << error;
}

TEST_F(SceneBoundsTest, ObjectsAndComponentsPastTheCapAreRefused) {
  std::string error = loadError(assets.write("scenes/many.json", flatScene(20'001)));
  EXPECT_NE(error.find("a scene makes at most 20000 objects"), std::string::npos) << error;
  const std::string three = R"({"type": "Rigidbody"}, {"type": "Rigidbody"}, {"type": "Rigidbody"})";
  error = loadError(assets.write("scenes/parts.json", flatScene(17'000, three)));
  EXPECT_NE(error.find("a scene makes at most 50000 components"), std::string::npos) << error;
  EXPECT_EQ(loadError(assets.write("scenes/fine.json", flatScene(20'000))), "");
}

TEST_F(SceneBoundsTest, CollidersPastTheCapAreLeftOutWithAnError) {
  const std::string box = R"({"type": "BoxCollider"})";
  ASSERT_EQ(loadError(assets.write("scenes/boxes.json", flatScene(10'000, box + "," + box + "," + box))), "");
  runFrames(1);
  EXPECT_EQ(engine().system<PhysicsSystem>().colliderCount(), 20'000u);
  EXPECT_TRUE(logged("No more than 20000 colliders: /O6666 has none")) << "the first collider left out";
}

}  // namespace
}  // namespace dl::test
