/*
 * Checks how field values that need more than a plain number or string are read from scene data,
 * written back, copied and refused. Scenes using the engine's own components are loaded through
 * the fixture, and the tests then look at the component, at a FieldInfo found by class and field
 * name, or at the text of the SceneError. UnitFloat is tested by itself, without an engine.
 */
#include "platform/FieldTypes.h"

#include <gtest/gtest.h>

#include "platform/EngineFixture.h"
#include "platform/SceneLoader.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"

namespace dl::test {
namespace {

// The engine's own plain-state components carry the field types under test.
class FieldTypesTest : public EngineTest {
 protected:
  /// The error that loading a scene of `scene` gives, or "" if it loads.
  std::string loadError(const std::string& scene) {
    // One test may call this repeatedly, so the engine is started on the first call and kept;
    // engine() needs it to exist.
    if (!Engine::exists()) startEngine();
    auto file = assets.write("scenes/bad.json", scene);
    try {
      engine().loadSceneNow(file);
    } catch (const SceneError& e) {
      // Hands the error back as text, so that a table of cases can be checked in one loop.
      return e.what();
    }
    return "";
  }
};

TEST_F(FieldTypesTest, EnumsAreWrittenByNameAndCopiedWithTheirObject) {
  startEngine(R"({"objects": [
    {"name": "Headlight", "components": [{"type": "Light", "lightType": "spot", "range": 30}]},
    {"name": "Rock", "components": [{"type": "MeshRenderer", "shape": "capsule", "size": [1, 2, 1]}]}]})");
  // The field's scene name is "lightType" because "type" already names the component class in the
  // same JSON object.
  EXPECT_EQ(component<Light>("/Headlight")->type, LightType::Spot);
  Object* copy = engine().instantiate(*find("/Rock"));
  EXPECT_EQ(copy->getComponent<MeshRenderer>()->shape, MeshShape::Capsule);
  EXPECT_EQ(copy->getComponent<MeshRenderer>()->size, (Vec3{1, 2, 1}));
}

TEST_F(FieldTypesTest, AFieldWrittenBackReadsTheSame) {
  startEngine(R"({"objects": [{"name": "Rock", "components": [{"type": "MeshRenderer", "shape": "plane"}]}]})");
  const FieldInfo* shape = Reflection::find("MeshRenderer")->field("shape");
  // Writing gives the enum's name, not its number, so the output can serve as scene data again.
  EXPECT_EQ(shape->write(*component<MeshRenderer>("/Rock")), "plane");
  EXPECT_EQ(shape->typeName, "name");
}

TEST_F(FieldTypesTest, BadValuesAreRefusedNamingTheFieldAndWhatWasExpected) {
  struct Case {
    const char* component;
    const char* message;
  };
  // Messages are matched as fragments, so the second case can stop at "one of box". Nested values
  // must report the whole way down, as in "entry 0: events: entry 0: argument".
  for (const Case& c : std::vector<Case>{
           {R"({"type": "MeshRenderer", "shape": "cone"})",
            "field shape: expected one of box, sphere, capsule, cylinder, plane; found \"cone\""},
           {R"({"type": "MeshRenderer", "shape": 1})", "field shape: expected one of box"},
           {R"({"type": "Animator", "states": [{"name": "Open", "when": {"open": 1}}]})",
            "field states: entry 0: when: open: expected bool"},
           {R"({"type": "Animator", "states": [{"length": 1}]})", "field states: entry 0: \"name\" is missing"},
           {R"({"type": "Animator", "states": [{"name": "Open", "events": [{"time": 1, "operation": "X", "argument": {}}]}]})",
            "field states: entry 0: events: entry 0: argument: expected null, a number, a bool or a string"},
       }) {
    std::string error = loadError(std::string(R"({"objects": [{"name": "Thing", "components": [)") + c.component + "]}]}");
    EXPECT_NE(error.find(c.message), std::string::npos) << "got: " << error;
    EXPECT_NE(error.find("object /Thing"), std::string::npos) << error;
  }
}

TEST(UnitFloatTest, EveryWriteIsClampedToZeroToOne) {
  for (auto [written, kept] : std::vector<std::pair<float, float>>{{-3, 0}, {0, 0}, {0.75f, 0.75f}, {1, 1}, {9, 1}}) {
    UnitFloat f(written);
    EXPECT_FLOAT_EQ(f, kept) << written;
    // Moves the value off the constructor's result first, so the last check can pass only if
    // assignment clamps too: 9 must turn 0.5 into 1.
    f = 0.5f;
    f = written;
    EXPECT_FLOAT_EQ(f.value(), kept) << written;
  }
}

}  // namespace
}  // namespace dl::test
