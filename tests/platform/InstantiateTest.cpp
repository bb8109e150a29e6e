/*
 * Checks which references instantiate redirects when it copies an object tree, and when the copy
 * comes to life. The fixture prepares a scene object, Rig, and a resource template, ProbeCrate,
 * whose probes refer both to parts of their own tree and, in Rig's case, to an object outside it.
 * Tests copy one of them and compare each reference in the copy with the matching object in the
 * copy or in the scene.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/Registration.h"

namespace dl::test {
namespace {

class ProbeLinks : public Component {
 public:
  int value = 0;
  Ref<Object> inner;
  Ref<Object> outer;
  Ref<ProbeLinks> partner;
  std::vector<Ref<Object>> list;

  // Puts the value into the record, so a copy that awoke before its fields were filled would show
  // 0 where 3 is expected.
  void awake() override { record(object().name + ":awake " + std::to_string(value)); }
};

DL_COMPONENT(ProbeLinks) {
  cls.field("value", &ProbeLinks::value)
      .field("inner", &ProbeLinks::inner)
      .field("outer", &ProbeLinks::outer)
      .field("partner", &ProbeLinks::partner)
      .field("list", &ProbeLinks::list);
}

class InstantiateTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    assets.write("resources/ProbeCrate.json", R"({"object": {"name": "ProbeCrate",
      "components": [{"type": "ProbeLinks", "value": 3, "inner": "/ProbeCrate/Lid", "partner": "/ProbeCrate/Lid"}],
      "children": [{"name": "Lid", "components": [{"type": "ProbeLinks", "outer": "/ProbeCrate"}]}]}})");
    startEngine(R"({"objects": [
      {"name": "Anchor"},
      {"name": "Rig", "position": [4, 0, 0], "components": [{"type": "ProbeLinks", "value": 7, "inner": "/Rig/Arm",
        "outer": "/Anchor", "partner": "/Rig/Arm", "list": ["/Rig/Arm", "/Anchor"]}],
       "children": [{"name": "Arm", "components": [{"type": "ProbeLinks", "outer": "/Rig"}]}]}]})");
    // Drops the awake calls made while the scene loaded, so the record holds only what a copy
    // causes.
    recordedCalls().clear();
  }
};

TEST_F(InstantiateTest, CopyPointsAtItsOwnPartsAndKeepsReferencesToTheOutside) {
  Object* rig = find("/Rig");
  Object* copy = engine().instantiate(*rig);
  ASSERT_NE(copy, rig);
  Object* copyArm = copy->find("Arm");
  ASSERT_NE(copyArm, nullptr);
  auto* links = copy->getComponent<ProbeLinks>();

  // The references split by target: Arm lies inside the copied tree, so links to it move to the
  // new Arm, while Anchor lies outside and stays shared. The rule holds for objects, components
  // and list entries alike.
  EXPECT_EQ(links->value, 7);
  EXPECT_EQ(links->inner.get(), copyArm);
  EXPECT_EQ(links->partner.get(), copyArm->getComponent<ProbeLinks>());
  EXPECT_EQ(links->outer.get(), find("/Anchor"));
  ASSERT_EQ(links->list.size(), 2u);
  EXPECT_EQ(links->list[0].get(), copyArm);
  EXPECT_EQ(links->list[1].get(), find("/Anchor"));
  // Links from a child up to the copied root are redirected as well.
  EXPECT_EQ(copyArm->getComponent<ProbeLinks>()->outer.get(), copy);
  EXPECT_EQ(copy->position(), rig->position());

  auto* original = rig->getComponent<ProbeLinks>();
  EXPECT_EQ(original->inner.get(), find("/Rig/Arm")) << "the original is untouched";
}

TEST_F(InstantiateTest, CopyOfATemplateComesToLifeInTheSceneWhileTheTemplateStaysDormant) {
  Object* crate = engine().resources().loadTemplate("ProbeCrate");
  ASSERT_NE(crate, nullptr);
  Object* copy = engine().instantiate(*crate, Vec3{0, 1, 2}, Quat::identity());

  EXPECT_EQ(copy->scene(), engine().activeScene());
  EXPECT_EQ(copy->position(), (Vec3{0, 1, 2}));
  // Loading the template adds nothing to the record; had it awoken, "ProbeCrate:awake 3" would
  // appear twice.
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"ProbeCrate:awake 3", "Lid:awake 0"}))
      << "fields are copied before the copy awakes, and only the copy awakes";
  auto* links = copy->getComponent<ProbeLinks>();
  EXPECT_EQ(links->value, 3);
  EXPECT_EQ(links->inner.get(), copy->find("Lid"));
  EXPECT_EQ(copy->find("Lid")->getComponent<ProbeLinks>()->outer.get(), copy);
  EXPECT_EQ(crate->getComponent<ProbeLinks>()->inner.get(), crate->find("Lid"));
  // A template belongs to no scene, whereas its copy is placed in the active one.
  EXPECT_EQ(crate->scene(), nullptr);
}

TEST_F(InstantiateTest, CopyUnderAParentBecomesItsLastChild) {
  Object* anchor = find("/Anchor");
  // Only Arm is copied, so its link to Rig now counts as outside and keeps pointing at the
  // original, unlike in a copy of the whole Rig.
  Object* copy = engine().instantiate(*find("/Rig/Arm"), anchor);
  EXPECT_EQ(copy->parent(), anchor);
  EXPECT_EQ(anchor->child(anchor->childCount() - 1), copy);
  EXPECT_EQ(copy->getComponent<ProbeLinks>()->outer.get(), find("/Rig")) << "outside the copied subtree";
}

}  // namespace
}  // namespace dl::test
