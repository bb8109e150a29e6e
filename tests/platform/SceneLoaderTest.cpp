/*
 * Builds scenes and templates from JSON text written into temporary folders, then checks either
 * the objects that result or the error that refuses them. Good data is read back by object path.
 * Bad data is loaded while a small old scene runs, and the text of the SceneError is searched for
 * the place and the reason. ProbeLoad ties both together: its fields take the values under test,
 * and its awake and update calls go to a record that shows which objects came to life. Files that
 * the first scene includes must be written before startEngine, which loads that scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/Registration.h"
#include "platform/SceneLoader.h"

namespace dl::test {
namespace {

// A second component class, so that a reference can ask for a component of a given class and not
// just for an object.
class ProbeLoadPart : public Component {};

// An empty registration is enough for a scene to name the class as a "type".
DL_COMPONENT(ProbeLoadPart) {}

// Has a field for each kind of value the scenes set: whole number, float, object reference,
// component reference, list and picture.
class ProbeLoad : public Component {
 public:
  int count = 0;
  float speed = 0;
  Ref<Object> target;
  Ref<ProbeLoadPart> part;
  std::vector<int> ids;
  const Picture* icon = nullptr;

  // The object's name goes first, so the record keeps the old scene's calls apart from those of a
  // scene being refused.
  void awake() override { record(object().name + ":awake"); }
  void update() override { record(object().name + ":update"); }
};

// These names are the keys a scene may use beside "type". Another key, such as "spin" in the cases
// below, is refused as an unknown field.
DL_COMPONENT(ProbeLoad) {
  cls.field("count", &ProbeLoad::count)
      .field("speed", &ProbeLoad::speed)
      .field("target", &ProbeLoad::target)
      .field("part", &ProbeLoad::part)
      .field("ids", &ProbeLoad::ids)
      .field("icon", &ProbeLoad::icon);
}

// Its one object records an update each frame, which is how a test sees that this scene survived a
// failed load.
constexpr const char* kOldScene = R"({"objects": [{"name": "Old", "components": [{"type": "ProbeLoad"}]}]})";

class SceneLoaderTest : public EngineTest {};

TEST_F(SceneLoaderTest, ObjectsKeepHierarchyPlacementTagLayerAndActiveFlag) {
  startEngine(R"({"objects": [
    {"name": "Car", "tag": "CarNew", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
     "children": [{"name": "Wheel", "active": false, "position": [1, 0, 0]}]},
    {"name": "Road"}]})");
  Object* car = find("/Car");
  Object* wheel = find("/Car/Wheel");
  ASSERT_NE(car, nullptr);
  ASSERT_NE(wheel, nullptr);
  // Car and Road. Wheel hangs below Car and is not counted as a root.
  EXPECT_EQ(engine().activeScene()->rootCount(), 2u);
  EXPECT_EQ(car->tag, "CarNew");
  EXPECT_EQ(car->layer, 3);
  // Road gives no tag, so this is the default.
  EXPECT_EQ(find("/Road")->tag, "Untagged");
  EXPECT_EQ(wheel->parent(), car);
  EXPECT_FALSE(wheel->activeSelf());
  EXPECT_NEAR(car->eulerAngles().y, 90, 1e-3);
  EXPECT_EQ(car->localScale(), (Vec3{2, 2, 2}));
  Vec3 p = wheel->position();  // one local unit along the car's right, which faces -Z, doubled
  // The car's place plus the turned and doubled offset: (1, 2, 3) + 2 * (0, 0, -1) = (1, 2, 1).
  // Without the scale z would be 2, and without the rotation x would be 3.
  EXPECT_NEAR(p.x, 1, 1e-4);
  EXPECT_NEAR(p.y, 2, 1e-4);
  EXPECT_NEAR(p.z, 1, 1e-4);
}

TEST_F(SceneLoaderTest, ReferencesMayPointForwardAndAcrossIncludedFiles) {
  // The included file names /Car and /Later, which only the including file defines. References can
  // therefore be resolved only once the objects of both files exist.
  assets.write("scenes/parts/wheels.json", R"({"objects": [
    {"name": "Wheel", "components": [{"type": "ProbeLoad", "target": "/Car", "part": "/Later"}]}]})");
  startEngine(R"({"include": ["parts/wheels.json"], "objects": [
    {"name": "Car", "components": [{"type": "ProbeLoad", "target": "/Later/Bolt", "ids": [4, 2]}]},
    {"name": "Later", "components": [{"type": "ProbeLoadPart"}], "children": [{"name": "Bolt"}]}]})");
  EXPECT_EQ(component<ProbeLoad>("/Car")->target.get(), find("/Later/Bolt"));
  EXPECT_EQ(component<ProbeLoad>("/Car")->ids, (std::vector<int>{4, 2}));
  EXPECT_EQ(component<ProbeLoad>("/Wheel")->target.get(), find("/Car"));
  // The path names an object, but the field receives that object's ProbeLoadPart, chosen by the
  // type of the reference.
  EXPECT_EQ(component<ProbeLoad>("/Wheel")->part.get(), component<ProbeLoadPart>("/Later"));
}

TEST_F(SceneLoaderTest, OverridesWinOverTheObjectsOwnValues) {
  assets.write("scenes/base.json", R"({"objects": [
    {"name": "Pump", "position": [1, 1, 1], "components": [{"type": "ProbeLoad", "count": 1}]}]})");
  startEngine(R"({"include": ["base.json"], "overrides": [
    {"object": "/Pump", "active": false, "position": [5, 0, 0], "components": {"ProbeLoad": {"count": 5}}}]})");
  Object* pump = find("/Pump");
  EXPECT_FALSE(pump->activeSelf());
  EXPECT_EQ(pump->localPosition(), (Vec3{5, 0, 0}));
  EXPECT_EQ(pump->getComponent<ProbeLoad>()->count, 5);
  // Pump is active in its own file, so it would have been recorded had it come to life before the
  // override was applied. Overrides must come before the first awake.
  EXPECT_EQ(countRecorded("Pump:awake"), 0) << "an inactive object's components wait to awake";
}

TEST_F(SceneLoaderTest, TemplateIsLoadedOnceAndNeverComesToLife) {
  // The target path starts at the template's own root, so it must resolve inside the template and
  // not in the running scene.
  assets.write("resources/ProbeTruck.json", R"({"object": {"name": "ProbeTruck",
    "components": [{"type": "ProbeLoad", "target": "/ProbeTruck/Bed"}], "children": [{"name": "Bed"}]}})");
  startEngine(kOldScene);
  Object* truck = engine().resources().loadTemplate("ProbeTruck");
  ASSERT_NE(truck, nullptr);
  // A template belongs to no scene, which keeps it out of the frames run below.
  EXPECT_EQ(truck->scene(), nullptr);
  EXPECT_EQ(truck->getComponent<ProbeLoad>()->target.get(), truck->find("Bed"));
  // The same pointer comes back: the second request must not build another copy.
  EXPECT_EQ(engine().resources().loadTemplate("ProbeTruck"), truck);
  runFrames(2);
  EXPECT_EQ(countRecorded("ProbeTruck:awake") + countRecorded("ProbeTruck:update"), 0);
}

TEST_F(SceneLoaderTest, MissingOrBrokenTemplateLogsAndGivesNothing) {
  assets.write("resources/ProbeBroken.json", R"({"object": {"name": "X", "components": [{"type": "ProbeGhost"}]}})");
  startEngine(kOldScene);
  // Unlike loadSceneNow, loadTemplate reports a fault through the log and a null result. An
  // exception here would fail the test.
  EXPECT_EQ(engine().resources().loadTemplate("ProbeMissing"), nullptr);
  EXPECT_TRUE(logged("No template named ProbeMissing"));
  EXPECT_EQ(engine().resources().loadTemplate("ProbeBroken"), nullptr);
  EXPECT_TRUE(logged("ProbeBroken.json: object /X, component ProbeGhost: unknown class"));
  EXPECT_EQ(engine().resources().loadTemplate("../scenes/main"), nullptr) << "names stay inside resources/";
}

// One refused scene and what its error must say. The optional text comes last so that most cases
// can leave it out.
struct BadScene {
  const char* name;
  const char* text;
  std::vector<std::string> fragments;  // each must appear in the one error
  const char* includedText = nullptr;  // scenes/part.json, when the case includes it
};

class SceneErrorTest : public EngineTest, public ::testing::WithParamInterface<BadScene> {};

// Each case loads its text over the running old scene. Only a SceneError is caught, so a fault
// that surfaces as another exception fails the test.
TEST_P(SceneErrorTest, BadDataIsRefusedWithOneErrorNamingWhereAndTheOldSceneKeepsRunning) {
  startEngine(kOldScene);
  fs::path bad = assets.write("scenes/bad.json", GetParam().text);
  // Written beside bad.json, because an include is looked up from the folder of the file that
  // names it.
  if (GetParam().includedText) assets.write("scenes/part.json", GetParam().includedText);

  std::string error;
  try {
    engine().loadSceneNow(bad);
  } catch (const SceneError& e) {
    error = e.what();
  }
  // Stays empty when nothing was thrown, so a scene that loads by mistake stops here, before the
  // fragments are compared.
  ASSERT_FALSE(error.empty()) << "no SceneError";
  for (const std::string& fragment : GetParam().fragments) EXPECT_NE(error.find(fragment), std::string::npos) << error;

  runFrames(1);
  // The refused file must not have become the active scene, even in part.
  EXPECT_EQ(engine().activeScene()->file(), engine().sceneFile(0));
  // Exactly one update for the one frame run: the old scene neither stopped nor was started a
  // second time.
  EXPECT_EQ(countRecorded("Old:update"), 1);
  EXPECT_EQ(countRecorded("Early:awake"), 0) << "nothing of a refused scene runs";
}

// "Early" is a sound object placed before the fault: it must never awake.
#define EARLY R"({"name": "Early", "components": [{"type": "ProbeLoad"}]}, )"

// Fragments run from the outside in: file, object path, component, field, reason. Only their
// presence is checked, not their order. EARLY is joined to the neighbouring literals and ends in a
// comma, so another object must follow it. The large numbers are valid JSON but too big for their
// target: 1e12 and 1e20 exceed an int, while 1e39, 1e300 and 1e308 exceed a float, whose limit is
// about 3.4e38. "../scenes/bad.json" is the including file under another spelling, so a loop has
// to be found by the resolved path and not by the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, SceneErrorTest,
    ::testing::Values(
        BadScene{"DoesNotParse", R"({"objects": [)", {"bad.json", "does not parse"}},
        BadScene{"NotAnObject", R"([1, 2])", {"bad.json", "one JSON object"}},
        BadScene{"UnknownTopLevelKey", R"({"objcts": []})", {"bad.json", "unknown key \"objcts\""}},
        BadScene{"UnknownObjectKey",
                 R"({"objects": [)" EARLY R"({"name": "Car", "colour": "red"}]})",
                 {"bad.json", "object /Car", "unknown key \"colour\""}},
        BadScene{"ObjectWithoutName", R"({"objects": [{"tag": "Car"}]})", {"bad.json", "has no \"name\""}},
        BadScene{"UnknownClass",
                 R"({"objects": [)" EARLY R"({"name": "Car", "components": [{"type": "ProbeNoSuchClass"}]}]})",
                 {"bad.json", "object /Car", "component ProbeNoSuchClass", "unknown class"}},
        BadScene{"UnknownField",
                 R"({"objects": [)" EARLY
                 R"({"name": "Car", "children": [{"name": "Wheel", "components": [{"type": "ProbeLoad", "spin": 1}]}]}]})",
                 {"bad.json", "object /Car/Wheel", "component ProbeLoad", "field spin", "unknown field"}},
        BadScene{"WrongType",
                 R"({"objects": [)" EARLY R"({"name": "Car", "components": [{"type": "ProbeLoad", "count": "three"}]}]})",
                 {"bad.json", "object /Car", "component ProbeLoad", "field count", "expected int", "\"three\""}},
        BadScene{"FractionForAnInt",
                 R"({"objects": [{"name": "Car", "components": [{"type": "ProbeLoad", "count": 2.5}]}]})",
                 {"object /Car", "field count", "expected int"}},
        BadScene{"IntTooLarge",
                 R"({"objects": [{"name": "Car", "components": [{"type": "ProbeLoad", "count": 1e12}]}]})",
                 {"field count", "does not fit"}},
        BadScene{"WrongTypeInAList",
                 R"({"objects": [{"name": "Car", "components": [{"type": "ProbeLoad", "ids": [1, "two"]}]}]})",
                 {"object /Car", "field ids", "entry 1", "expected int"}},
        BadScene{"UnknownReferencedObject",
                 R"({"objects": [)" EARLY
                 R"({"name": "Car", "components": [{"type": "ProbeLoad", "target": "/Nowhere"}]}]})",
                 {"bad.json", "object /Car", "component ProbeLoad", "field target", "no object /Nowhere"}},
        BadScene{"ReferencedObjectLacksTheComponent",
                 R"({"objects": [{"name": "Car", "components": [{"type": "ProbeLoad", "part": "/Car"}]}]})",
                 {"field part", "no component of the required class"}},
        BadScene{"UnknownTemplate",
                 R"({"objects": [{"name": "Car", "components": [{"type": "ProbeLoad", "target": "@ProbeGhost"}]}]})",
                 {"field target", "no object @ProbeGhost"}},
        BadScene{"UnknownPicture",
                 R"({"objects": [{"name": "Car", "components": [{"type": "ProbeLoad", "icon": "ProbeGhost"}]}]})",
                 {"field icon", "no picture ProbeGhost"}},
        BadScene{"BadPosition", R"({"objects": [{"name": "Car", "position": [1, 2]}]})",
                 {"object /Car", "\"position\" must be [x, y, z]"}},
        BadScene{"BadLayer", R"({"objects": [{"name": "Car", "layer": "road"}]})",
                 {"object /Car", "\"layer\" has the wrong type"}},
        BadScene{"ComponentsNotAList", R"({"objects": [{"name": "Car", "components": {"type": "ProbeLoad"}}]})",
                 {"object /Car", "\"components\" must be a list"}},
        BadScene{"OverrideOfAMissingObject", R"({"overrides": [{"object": "/Ghost", "active": false}]})",
                 {"bad.json", "override of /Ghost", "no such object"}},
        BadScene{"OverrideOfAMissingComponent",
                 R"({"objects": [{"name": "Car"}], "overrides": [{"object": "/Car", "components": {"ProbeLoad": {}}}]})",
                 {"override of /Car", "component ProbeLoad", "no such component"}},
        BadScene{"FaultInAnIncludedFile", R"({"include": ["part.json"], "objects": [)" EARLY R"({"name": "Car"}]})",
                 {"part.json", "object /Wheel", "component ProbeNoSuchClass", "unknown class"},
                 R"({"objects": [{"name": "Wheel", "components": [{"type": "ProbeNoSuchClass"}]}]})"},
        BadScene{"IncludedFileMissing", R"({"include": ["nowhere.json"]})", {"nowhere.json", "cannot be read"}},
        BadScene{"IncludeNotAName", R"({"include": [5]})", {"bad.json", "\"include\" lists file names"}},
        BadScene{"IncludesItself", R"({"include": ["bad.json"]})", {"bad.json", "includes itself"}},
        BadScene{"IncludesItselfByAnotherName", R"({"include": ["../scenes/bad.json"]})", {"includes itself"}},
        BadScene{"IncludeOfAnAbsolutePath", R"({"include": ["/etc/hostname"]})",
                 {"bad.json", "\"/etc/hostname\"", "must be relative"}},
        BadScene{"IncludeLeadingOutOfTheAssets", R"({"include": ["../../outside.json"]})",
                 {"bad.json", "\"../../outside.json\"", "leads outside"}},
        BadScene{"LayerBeyondAnInt", R"({"objects": [)" EARLY R"({"name": "Car", "layer": 1e20}]})",
                 {"bad.json", "object /Car", "\"layer\" must be a whole number", "1e+20"}},
        BadScene{"LayerAFraction", R"({"objects": [{"name": "Car", "layer": 1.5}]})", {"\"layer\" must be a whole"}},
        BadScene{"PositionBeyondAFloat", R"({"objects": [)" EARLY R"({"name": "Car", "position": [0, 1e308, 0]}]})",
                 {"bad.json", "object /Car", "\"position\" must be [x, y, z] of finite numbers"}},
        BadScene{"ScaleBeyondAFloat", R"({"objects": [{"name": "Car", "scale": [1e39, 1, 1]}]})",
                 {"object /Car", "\"scale\" must be"}},
        BadScene{"OverridePositionBeyondAFloat",
                 R"({"objects": [{"name": "Car"}], "overrides": [{"object": "/Car", "rotation": [1e300, 0, 0]}]})",
                 {"override of /Car", "\"rotation\" must be"}},
        BadScene{"FloatFieldBeyondAFloat",
                 R"({"objects": [)" EARLY R"({"name": "Car", "components": [{"type": "ProbeLoad", "speed": -1e300}]}]})",
                 {"object /Car", "field speed", "not a finite float"}}),
    [](const auto& info) { return std::string(info.param.name); });

#undef EARLY

// The old loader copied every level's subtree again for the level below (depth
// 8,000 took half a minute and 11 GB) and crashed on 200,000 nested arrays.
class DeepSceneTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    startEngine(kOldScene);
  }

  // Gives the refusal's text, or an empty string when the scene loads. Each call overwrites the
  // same deep.json, so the error names that file whatever the text.
  std::string loadError(const std::string& text) {
    try {
      engine().loadSceneNow(assets.write("scenes/deep.json", text));
    } catch (const SceneError& e) {
      return e.what();
    }
    return {};
  }

  // Opens all the objects first and then closes them. Depth 2 gives L0 holding L1, which holds an
  // empty list. Each object adds two levels of JSON, itself and its "children" list, on top of the
  // outer object and its "objects" list: depth n nests 2n + 2 levels.
  static std::string nestedChildren(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    for (int i = 0; i < depth; ++i) text += "]}";
    return text + "]}";
  }
};

TEST_F(DeepSceneTest, NestingBeyondTheLimitIsRefusedNamingTheFileAndTheDepth) {
  // The first text is bare arrays with no object in them, so the limit has to apply to the JSON
  // nesting itself. The second reaches 16,002 levels through well-formed objects.
  for (const std::string& text : {R"({"objects": )" + std::string(200'000, '[') + std::string(200'000, ']') + "}",
                                  nestedChildren(8'000)}) {
    const std::string error = loadError(text);
    EXPECT_NE(error.find("deep.json"), std::string::npos) << error;
    EXPECT_NE(error.find("nests deeper than 100 levels"), std::string::npos) << error;
  }
}

TEST_F(DeepSceneTest, NestingWithinTheLimitLoads) {
  // 45 objects make 2 * 45 + 2 = 92 levels, under the limit of 100.
  EXPECT_EQ(loadError(nestedChildren(45)), "");
  // Builds /L0/L1 and so on down to /L44. Finding the innermost object shows that no level was
  // dropped on the way.
  std::string path;
  for (int i = 0; i < 45; ++i) path += "/L" + std::to_string(i);
  EXPECT_NE(find(path), nullptr);
}

// A scene file named from outside the assets folder (on the command line, by a
// test) may include what lies beside and below it, and nothing above.
TEST_F(SceneLoaderTest, SceneFileFromElsewhereIncludesOnlyWithinItsFolder) {
  startEngine(kOldScene);
  // A second folder apart from the engine's assets, so the game's own assets folder cannot be what
  // permits these includes.
  TempAssets elsewhere;
  elsewhere.write("scenes/parts/car.json", R"({"objects": [{"name": "Car"}]})");
  // The file exists one level above scenes/, so the refusal below comes from where it lies and not
  // from a failed read.
  elsewhere.write("secret.json", R"({"objects": [{"name": "Secret"}]})");
  engine().loadSceneNow(elsewhere.write("scenes/good.json", R"({"include": ["parts/car.json"]})"));
  EXPECT_NE(find("/Car"), nullptr);
  fs::path bad = elsewhere.write("scenes/bad.json", R"({"include": ["../secret.json"]})");
  try {
    engine().loadSceneNow(bad);
    // Reached only when the load succeeds. Without it, a scene that wrongly loads would pass the
    // test unnoticed.
    ADD_FAILURE() << "included a file above the scene's folder";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("leads outside"), std::string::npos) << e.what();
  }
}

TEST_F(SceneLoaderTest, GameScenesMayIncludeAnythingInsideTheAssetsFolder) {
  // This include also climbs out of scenes/ with "..", but it ends inside the assets folder. For a
  // game scene the boundary is that folder, not the scene's own.
  assets.write("resources/shared.json", R"({"objects": [{"name": "Shared"}]})");
  startEngine(R"({"include": ["../resources/shared.json"]})");
  EXPECT_NE(find("/Shared"), nullptr);
}

TEST_F(SceneLoaderTest, SceneThatIsNotARegularFileIsRefused) {
  startEngine(kOldScene);
  try {
    // This device opens like a file but never reaches an end, so the kind of file must be checked
    // before its contents are read. A loader that read first would not return.
    engine().loadSceneNow("/dev/zero");
    ADD_FAILURE() << "read /dev/zero as a scene";
  } catch (const SceneError& e) {
    EXPECT_NE(std::string(e.what()).find("not a regular file"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace dl::test
