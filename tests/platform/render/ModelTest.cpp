/*
 * Checks model loading, animation and drawing against a tiny two-node car written to disk before
 * each fixture test. The loading tests read that file directly and look at nodes, materials,
 * bounds and clip poses, while the drawing tests start an engine on a scene naming the same model
 * and inspect what RenderList::gather produces. Bad files and missing models must fail with errors
 * that name the culprit. The last two tests leave the fixture and read the models in the game's
 * own assets folder, so they depend on that folder's content.
 */
#include "platform/render/Model.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/EngineFixture.h"
#include "platform/SceneLoader.h"
#include "platform/render/ModelFixture.h"
#include "platform/render/RenderList.h"

namespace dl::test {
namespace {

void expectNear(Vec3 got, Vec3 want, float tolerance = 1e-4f) {
  EXPECT_NEAR(got.x, want.x, tolerance);
  EXPECT_NEAR(got.y, want.y, tolerance);
  EXPECT_NEAR(got.z, want.z, tolerance);
}

class ModelTest : public EngineTest {
 protected:
  // The model has to be on disk before a test calls load() or starts a scene that names TestCar,
  // as both read it from the models folder.
  void SetUp() override {
    EngineTest::SetUp();
    writeCarModel(assets.root() / "models" / "TestCar.glb");
  }
  Model load() { return Model::load("TestCar", assets.root() / "models" / "TestCar.glb"); }
};

TEST_F(ModelTest, ReadsNamedNodesWithTheirParentsMeshesAndMaterials) {
  Model m = load();
  ASSERT_EQ(m.nodes.size(), 2u);
  int body = m.node("Body"), wheel = m.node("Wheel");
  // These stop the test before the casts below: node() gives -1 for a name it does not know, and
  // as a size_t that would index far past the end of nodes.
  ASSERT_GE(body, 0);
  ASSERT_GE(wheel, 0);
  EXPECT_EQ(m.node("Bonnet"), -1);
  EXPECT_EQ(m.nodes[static_cast<size_t>(wheel)].parent, body);
  expectNear(m.nodes[static_cast<size_t>(wheel)].restWorld.translation(), {1, 0, 2});
  ASSERT_EQ(m.materials.size(), 2u);
  EXPECT_EQ(m.materials[0].name, "Paint");
  EXPECT_FLOAT_EQ(m.materials[0].baseColor.r, 0.8f);
  EXPECT_EQ(m.materials[1].texture, 0);
  ASSERT_EQ(m.textures.size(), 1u);
  EXPECT_EQ(m.textures[0].width, 2);
  // Four bytes make a pixel, so index 4 is the red of the second pixel, which the fixture wrote as
  // 200; the first pixel holds 10.
  EXPECT_EQ(m.textures[0].rgba[4], 200);
  const ModelPrimitive& paint = m.meshes[0].primitives[0];
  EXPECT_EQ(paint.material, 0);
  EXPECT_FLOAT_EQ(paint.vertices[0].color.g, 1.0f);
  EXPECT_FLOAT_EQ(m.meshes[1].primitives[0].vertices[0].color.g, 1.0f);  // no colours: white
}

TEST_F(ModelTest, TrianglesFaceAlongTheirNormalsAndTheBoundsHoldEveryNode) {
  Model m = load();
  const ModelPrimitive& p = m.meshes[0].primitives[0];
  // The fixture writes its triangle without an index list, so these three indices are supplied by
  // the loader.
  ASSERT_EQ(p.indices.size(), 3u);
  const Vec3 a = p.vertices[p.indices[0]].position, b = p.vertices[p.indices[1]].position,
             c = p.vertices[p.indices[2]].position;
  // The cross product of two edges gives the side the winding faces. Here (1,0,0) x (0,1,0) =
  // (0,0,1), and its dot with the normal (0,0,1) is 1; swapping two indices would give -1.
  EXPECT_GT((b - a).cross(c - a).dot(p.vertices[0].normal), 0);
  expectNear(p.vertices[1].position, {1, 0, 0});
  // The body's triangle covers 0..1 in x and y at z = 0. The wheel's is the same shape moved by
  // (1,0,2), so it covers x 1..2 at z = 2, and the union ends at (2,1,2). The -10..10 limits
  // declared in the file's accessors play no part.
  expectNear(m.boundsMin, {0, 0, 0});
  expectNear(m.boundsMax, {2, 1, 2});
}

TEST_F(ModelTest, AClipTurnsItsNodeBetweenKeys) {
  Model m = load();
  const ModelAnimation* spin = m.animation("Spin");
  ASSERT_NE(spin, nullptr);
  EXPECT_FLOAT_EQ(spin->duration, 1.0f);
  EXPECT_EQ(m.animation("Walk"), nullptr);
  // A pose has an entry for each node, found by node index, and apply() overwrites what the clip
  // drives. The same pose goes through both calls below: were the turns added up, the second would
  // end at 45 + 90 = 135 degrees instead of 90.
  auto pose = m.restPose();
  auto wheel = static_cast<size_t>(m.node("Wheel"));
  spin->apply(0.5f, pose);
  Vec3 up = pose[wheel].rotation * Vec3{0, 1, 0};
  expectNear(up, Vec3{0, 1, 1}.normalized(), 1e-3f);  // halfway to a quarter turn about x
  spin->apply(5.0f, pose);                             // past the end: the last key
  expectNear(pose[wheel].rotation * Vec3{0, 1, 0}, {0, 0, 1}, 1e-3f);
  expectNear(pose[wheel].position, {1, 0, 2});  // a rotation clip leaves the place alone
}

struct BadFile {
  const char* label;
  const char* bytes;  // null: no file at all
  // A fragment the error message must contain, so that each kind of failure is told apart.
  const char* says;
};

// Named by its label in the test list, not by its bytes.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.label; }

// ModelTest already brings the gtest base class, so only the parameter interface is added;
// TestWithParam would bring that base in a second time.
class ModelFileTest : public ModelTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(ModelFileTest, ABadFileIsRefusedWithItsName) {
  fs::path file = assets.root() / "models" / "Broken.glb";
  if (GetParam().bytes) assets.write("models/Broken.glb", GetParam().bytes);
  try {
    Model::load("Broken", file);
    // Reached only when load() threw nothing. An exception of another type is not caught here and
    // fails the test by itself.
    FAIL() << "loaded " << GetParam().label;
  } catch (const ModelError& e) {
    EXPECT_NE(std::string(e.what()).find(file.string()), std::string::npos) << e.what();
    EXPECT_NE(std::string(e.what()).find(GetParam().says), std::string::npos) << e.what();
  }
}

// The bytes are a C string, so the last case ends at its first zero: five bytes that begin like a
// glTF binary but are fewer than its 12-byte header.
INSTANTIATE_TEST_SUITE_P(Files, ModelFileTest,
                         ::testing::Values(BadFile{"missing", nullptr, "no such file"},
                                           BadFile{"text", "not a model at all", "not a glTF binary model"},
                                           BadFile{"cut short", "glTF\x02\0\0\0", "not a glTF binary model"}));

// The car sits under a moved parent so that local and world positions differ: (10,0,0) + (0,0,5)
// puts it at (10,0,5) in the world.
constexpr const char* kGarage = R"({"objects": [
  {"name": "Garage", "position": [10, 0, 0], "children": [
    {"name": "Car", "position": [0, 0, 5], "components": [{"type": "MeshRenderer", "model": "TestCar"}]}]}]})";

TEST_F(ModelTest, ASceneNamingAMissingModelIsRefusedNamingTheFileAndTheObject) {
  assets.addScene("main.json", R"({"objects": [
    {"name": "Car", "components": [{"type": "MeshRenderer", "model": "NoSuchCar"}]}]})");
  startEngine();
  try {
    // The scene is loaded by hand inside the try, where the SceneError can be caught and its text
    // examined.
    engine().loadSceneNow(engine().sceneFile(0), 0);
    FAIL() << "the scene loaded";
  } catch (const SceneError& e) {
    std::string what = e.what();
    EXPECT_NE(what.find((fs::path("models") / "NoSuchCar.glb").string()), std::string::npos) << what;
    EXPECT_NE(what.find("object /Car"), std::string::npos) << what;
  }
}

TEST_F(ModelTest, AModelIsReadOnceAndDrawnNodeByNodeWhereItsObjectStands) {
  startEngine(kGarage);
  const Model* first = engine().resources().model("TestCar");
  // Comparing addresses, not contents, shows that the second request got the same loaded model and
  // not another copy.
  EXPECT_EQ(first, engine().resources().model("TestCar"));
  auto* renderer = component<MeshRenderer>("/Garage/Car");
  ASSERT_EQ(renderer->model, first);
  RenderList list;
  list.gather(engine());
  EXPECT_TRUE(list.shapes.empty());
  ASSERT_EQ(list.models.size(), 2u);
  expectNear(list.models[0].world.translation(), {10, 0, 5});
  // The wheel's own offset comes on top of the car's place: (10,0,5) + (1,0,2) = (11,0,7).
  expectNear(list.models[1].world.translation(), {11, 0, 7});
  // The wheel's triangle fills a 1 by 1 square, whose half diagonal is about 0.707; a smaller
  // radius would let culling drop a visible corner.
  EXPECT_GT(list.models[1].radius, 0.7f);
}

// The map draws models by their renderer's stand-in shape, which goes wherever the
// object goes (a road section moved ahead takes its asphalt with it).
TEST_F(ModelTest, AModelLeavesItsStandInFootprintWhereItsObjectStands) {
  startEngine(kGarage);
  RenderList list;
  list.gather(engine());
  ASSERT_EQ(list.footprints.size(), 1u);
  expectNear(list.footprints[0].centre, {10, 0, 5});
  find("/Garage")->setPosition({-40, 0, 1200});
  // Gathering replaces the previous frame's entries, so there is still one footprint, now at 1200
  // + 5 = 1205 along z.
  list.gather(engine());
  ASSERT_EQ(list.footprints.size(), 1u);
  expectNear(list.footprints[0].centre, {-40, 0, 1205});
  EXPECT_TRUE(list.shapes.empty());
  component<MeshRenderer>("/Garage/Car")->color.a = 0;  // see-through stand-in: drawn, not mapped
  list.gather(engine());
  EXPECT_TRUE(list.footprints.empty());
  EXPECT_EQ(list.models.size(), 2u);
}

TEST_F(ModelTest, CodeMovesANamedNodeAndTheNextFrameDrawsItMoved) {
  startEngine(kGarage);
  auto* renderer = component<MeshRenderer>("/Garage/Car");
  NodeTransform wheel = renderer->nodeTransform("Wheel");
  expectNear(wheel.position, {1, 0, 2});
  // This edits a local copy; the renderer's node changes only when setNodeTransform is called,
  // which answers false for an unknown name.
  wheel.position.y = 0.5f;
  wheel.rotation = Quat::euler({90, 0, 0});
  EXPECT_TRUE(renderer->setNodeTransform("Wheel", wheel));
  EXPECT_FALSE(renderer->setNodeTransform("Bonnet", wheel));
  RenderList list;
  list.gather(engine());
  ASSERT_EQ(list.models.size(), 2u);
  expectNear(list.models[1].world.translation(), {11, 0.5f, 7});
  // A quarter turn about x takes +z to -y, so the node's rotation is seen to reach the drawn
  // matrix along with its position.
  expectNear(list.models[1].world.transformVector({0, 0, 1}), {0, -1, 0});
}

// Every model the game ships reads: a file the model script wrote badly fails here, not in play.
TEST(GameModels, EveryShippedModelLoadsWithMeshesAndNamedNodes) {
  int count = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(DUSTLINE_ASSETS_DIR) / "models")) {
    if (entry.path().extension() != ".glb") continue;
    Model m = Model::load(entry.path().stem().string(), entry.path());
    EXPECT_FALSE(m.meshes.empty()) << entry.path();
    EXPECT_FALSE(m.nodes.empty()) << entry.path();
    EXPECT_GT(m.boundsMax.y, m.boundsMin.y) << entry.path();
    ++count;
  }
  // Without this, a folder holding no .glb file would pass with nothing checked.
  EXPECT_GT(count, 0);
}

TEST(GameModels, TheCarHasTheNodesItsPartsAreFoundBy) {
  Model car = Model::load("car", fs::path(DUSTLINE_ASSETS_DIR) / "models" / "car.glb");
  for (const char* node : {"Body", "Cabin", "WheelFrontLeft", "WheelFrontRight", "WheelRearLeft", "WheelRearRight",
                           "DoorLeft", "DoorRight", "Bonnet", "BootLid"})
    EXPECT_GE(car.node(node), 0) << node;
  // The front wheels stand ahead of the rear ones, the left ones on the left.
  auto at = [&](const char* node) { return car.nodes[static_cast<size_t>(car.node(node))].restWorld.translation(); };
  // Forward is +z and right is +x, so a car exported back to front or mirrored fails here even
  // though its node names are right.
  EXPECT_GT(at("WheelFrontLeft").z, at("WheelRearLeft").z);
  EXPECT_LT(at("WheelFrontLeft").x, at("WheelFrontRight").x);
}

}  // namespace
}  // namespace dl::test
