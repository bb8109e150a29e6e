/*
 * Checks that a Ref reads as empty once its target has ended, and that it otherwise acts like a
 * pointer. The fixture loads a registry scene and keeps a second one in the build list. The
 * parameterised test then leaves the loaded scene by reloading it or by loading the other, runs a
 * frame for the change to take place, and compares old Refs with a new lookup.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/EngineFixture.h"
#include "platform/Registration.h"

namespace dl::test {
namespace {

// Every instance gets its own serial, so a lookup can tell a new scene's component
// from the old one even if the allocator hands out the same address.
class ProbeSerial : public Component {
 public:
  // Counts up before use, so the first serial is 1. The counter is shared by all instances and is
  // not reset between tests, so serials are only good for comparing.
  ProbeSerial() : serial(++made) {}
  static inline int made = 0;
  const int serial;
};

DL_COMPONENT(ProbeSerial) {}

constexpr const char* kRegistryScene = R"({"objects": [
  {"name": "Registry", "components": [{"type": "ProbeSerial"}], "children": [{"name": "Slot"}]}]})";

class HandleTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Added before startEngine adds its own scene, which makes this scene 0 and the loaded one
    // scene 1. The loadScene(0) case depends on that order.
    assets.addScene("other.json", kRegistryScene);
    startEngine(kRegistryScene);  // scene 1
  }
};

TEST_F(HandleTest, EmptyRefReadsAsNull) {
  Ref<Object> none;
  Ref<Component> alsoNone = nullptr;
  EXPECT_FALSE(none);
  EXPECT_EQ(alsoNone.get(), nullptr);
  EXPECT_TRUE(none == nullptr);
}

TEST_F(HandleTest, RefToADerivedComponentConvertsAndComparesWithThePointer) {
  auto* probe = component<ProbeSerial>("/Registry");
  Ref<ProbeSerial> typed = probe;
  Ref<Component> general = typed;
  EXPECT_EQ(general.get(), probe);
  EXPECT_TRUE(typed == probe);
  EXPECT_EQ(typed->serial, probe->serial);
}

TEST_F(HandleTest, ExpiredTargetReadsAsEmptyWhileItsMemoryLives) {
  Object* slot = find("/Registry/Slot");
  Ref<Object> ref = slot;
  // Marks the object without freeing it, so the plain pointer can still be asked while the Ref
  // already reads empty.
  slot->expire();
  EXPECT_FALSE(ref);
  EXPECT_TRUE(slot->expired());
}

// A named way of leaving the current scene. The function pointer takes only lambdas without
// captures, so the engine is passed in.
struct SceneChange {
  const char* name;
  void (*apply)(Engine&);
};

class HandleSceneChangeTest : public HandleTest, public ::testing::WithParamInterface<SceneChange> {};

TEST_P(HandleSceneChangeTest, RefsToTheOldSceneReadEmptyAndANewLookupFindsTheNewComponent) {
  auto* old = component<ProbeSerial>("/Registry");
  Ref<Object> registry = find("/Registry");
  Ref<Object> slot = find("/Registry/Slot");
  Ref<ProbeSerial> probe = old;
  // Copied out now because the old component is gone after the frame below and its pointer must
  // not be read then.
  int oldSerial = old->serial;

  GetParam().apply(engine());
  runFrames(1);
  EXPECT_FALSE(registry);
  EXPECT_FALSE(slot);
  EXPECT_FALSE(probe);

  auto* found = engine().findObjectOfType<ProbeSerial>();
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found->serial, oldSerial);
  EXPECT_EQ(&found->object(), find("/Registry"));
}

// The last argument names each case after its SceneChange, giving readable test names such as
// "Reload".
INSTANTIATE_TEST_SUITE_P(
    Changes, HandleSceneChangeTest,
    ::testing::Values(SceneChange{"Reload", [](Engine& e) { e.reloadScene(); }},
                      SceneChange{"LoadAnother", [](Engine& e) { e.loadScene(0); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandleTest, ObjectKeptAcrossLoadsStaysReachable) {
  Object* keeper = engine().createObject("Keeper");
  keeper->addComponent<ProbeSerial>();
  // Moves the object into the persistent scene, so the reload ends the registry scene's objects
  // but leaves this one active and its Ref valid.
  engine().dontDestroyOnLoad(keeper);
  Ref<Object> ref = keeper;

  engine().reloadScene();
  runFrames(1);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->scene(), &engine().persistentScene());
  EXPECT_TRUE(ref->getComponent<ProbeSerial>()->isActiveAndEnabled());
}

}  // namespace
}  // namespace dl::test
