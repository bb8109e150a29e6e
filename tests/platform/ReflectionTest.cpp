/*
 * Checks the link between names in scene data and the members of component classes, for fields and
 * for operations. Probe classes register their members by name; the fixture then loads a scene
 * that sets a field of each supported kind and places probes with operations at several levels of
 * a tree. Field tests read the members directly or write them back to JSON, and operation tests
 * call by name and read the shared record. The fixture needs the resource files written before the
 * engine loads the scene, since the fields refer to them.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/EngineFixture.h"
#include "platform/Registration.h"

namespace dl::test {
namespace {

// The enum is registered without names, so scene data gives it as a number: 2 stands for Reverse.
enum class ProbeGear { Park, Drive, Reverse };

// Carries no data; it gives the "part" field a component type to find on the object a path names.
class ProbePart : public Component {};

DL_COMPONENT(ProbePart) {}

// One field of every type scene data can set.
class ProbeFields : public Component {
 public:
  bool isOn = false;
  int count = 0;
  float speed = 0;
  std::string label;
  Vec3 offset;
  Color tint;
  ProbeGear gear = ProbeGear::Park;
  Ref<Object> target;
  Ref<Object> crate;
  Ref<Object> nothing;
  Ref<ProbePart> part;
  const Picture* icon = nullptr;
  const AudioClip* horn = nullptr;
  std::vector<int> ids;
  std::vector<std::string> names;
  std::vector<Ref<Object>> targets;
  std::vector<const AudioClip*> clips;
};

// These names are the keys used in kFieldValues. A member left out here could not be set from
// scene data, and the write-back test would not find its field.
DL_COMPONENT(ProbeFields) {
  cls.field("isOn", &ProbeFields::isOn)
      .field("count", &ProbeFields::count)
      .field("speed", &ProbeFields::speed)
      .field("label", &ProbeFields::label)
      .field("offset", &ProbeFields::offset)
      .field("tint", &ProbeFields::tint)
      .field("gear", &ProbeFields::gear)
      .field("target", &ProbeFields::target)
      .field("crate", &ProbeFields::crate)
      .field("nothing", &ProbeFields::nothing)
      .field("part", &ProbeFields::part)
      .field("icon", &ProbeFields::icon)
      .field("horn", &ProbeFields::horn)
      .field("ids", &ProbeFields::ids)
      .field("names", &ProbeFields::names)
      .field("targets", &ProbeFields::targets)
      .field("clips", &ProbeFields::clips);
}

// One operation for each kind of argument. Each records the value it received, so a test sees the
// result of the conversion and not just that a call took place.
class ProbeOps : public Component {
 public:
  void Ping() { record(object().name + ":Ping"); }
  void SetCount(int v) { record("SetCount " + std::to_string(v)); }
  // std::to_string prints a float with six decimals, which is why the table expects "2.500000".
  void SetSpeed(float v) { record("SetSpeed " + std::to_string(v)); }
  void SetFlag(bool v) { record(std::string("SetFlag ") + (v ? "true" : "false")); }
  void SetLabel(const std::string& v) { record("SetLabel " + v); }
  void SetTarget(Object* o) { record("SetTarget " + (o ? o->name : std::string("null"))); }
};

DL_COMPONENT(ProbeOps) {
  cls.op("Ping", &ProbeOps::Ping)
      .op("SetCount", &ProbeOps::SetCount)
      .op("SetSpeed", &ProbeOps::SetSpeed)
      .op("SetFlag", &ProbeOps::SetFlag)
      .op("SetLabel", &ProbeOps::SetLabel)
      .op("SetTarget", &ProbeOps::SetTarget);
}

class ProbeBase : public Component {
 public:
  int baseValue = 0;
  void BaseOp() { record("BaseOp " + std::to_string(baseValue)); }
};

// Registers a field and an operation on the base, so that the derived probe can be checked for
// both.
DL_COMPONENT(ProbeBase) { cls.field("baseValue", &ProbeBase::baseValue).op("BaseOp", &ProbeBase::BaseOp); }

class ProbeDerived : public ProbeBase {
 public:
  float ownValue = 0;
};

// Names the base class and adds only its own field; baseValue and BaseOp are reached through
// ProbeBase.
DL_COMPONENT(ProbeDerived) { cls.base<ProbeBase>("ProbeBase").field("ownValue", &ProbeDerived::ownValue); }

// Every value is one that reads back unchanged, so the table doubles as the expected output.
const nlohmann::json kFieldValues = nlohmann::json::parse(R"({
  "isOn": true, "count": -42, "speed": 2.5, "label": "Fuel: 20%",
  "offset": [1, -2, 0.5], "tint": [1, 0, 0.25, 0.5], "gear": 2,
  "target": "/Depot/Pump", "crate": "@ProbeCrate", "nothing": null, "part": "/Depot",
  "icon": "ProbeIcon", "horn": "ProbeHorn",
  "ids": [0, 1, 5], "names": ["flint", "fibre"], "targets": ["/Depot", "/Depot/Pump"],
  "clips": ["ProbeHorn", null]})");

class ReflectionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // The icon and horn files can be empty because the tests look only at the asset's name or
    // path, not at its contents.
    assets.write("resources/ProbeIcon.png", "");
    assets.write("resources/ProbeHorn.wav", "");
    assets.write("resources/ProbeCrate.json", R"({"object": {"name": "ProbeCrate"}})");
    // Works on a copy, because adding "type" to the table itself would make the write-back test
    // look for a field of that name.
    nlohmann::json fields = kFieldValues;
    fields["type"] = "ProbeFields";
    nlohmann::json scene = nlohmann::json::parse(R"({"objects": [
      {"name": "Depot", "components": [{"type": "ProbePart"}], "children": [{"name": "Pump"}]},
      {"name": "Grand", "components": [{"type": "ProbeOps"}], "children": [
        {"name": "Parent", "components": [{"type": "ProbeDerived", "baseValue": 3, "ownValue": 1.5}], "children": [
          {"name": "Child", "components": [{"type": "ProbeOps"}]},
          {"name": "Sibling", "components": [{"type": "ProbeOps"}]}]}]}]})");
    // Added in code so that the table's values go into the scene unchanged. The braces around
    // fields make the list of components that the loader expects.
    scene["objects"].push_back({{"name", "Gauges"}, {"components", {fields}}});
    startEngine(scene.dump());
  }
};

TEST_F(ReflectionTest, SceneDataSetsFieldsOfEverySupportedType) {
  auto* f = component<ProbeFields>("/Gauges");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->isOn);
  EXPECT_EQ(f->count, -42);
  EXPECT_FLOAT_EQ(f->speed, 2.5f);
  EXPECT_EQ(f->label, "Fuel: 20%");
  EXPECT_EQ(f->offset, (Vec3{1, -2, 0.5f}));
  EXPECT_EQ(f->tint, (Color{1, 0, 0.25f, 0.5f}));
  EXPECT_EQ(f->gear, ProbeGear::Reverse);
  EXPECT_EQ(f->target.get(), find("/Depot/Pump"));
  // The "@" prefix refers to a resource template, whereas a path beginning with "/" refers to an
  // object in the scene.
  EXPECT_EQ(f->crate.get(), engine().resources().loadTemplate("ProbeCrate"));
  EXPECT_FALSE(f->nothing);
  // The scene gives only the object's path; the field's type decides which component on it is
  // meant.
  EXPECT_EQ(f->part.get(), component<ProbePart>("/Depot"));
  ASSERT_NE(f->icon, nullptr);
  EXPECT_EQ(f->icon->name, "ProbeIcon");
  ASSERT_NE(f->horn, nullptr);
  EXPECT_EQ(f->horn->file, assets.root() / "resources" / "ProbeHorn.wav");
  EXPECT_EQ(f->ids, (std::vector<int>{0, 1, 5}));
  EXPECT_EQ(f->names, (std::vector<std::string>{"flint", "fibre"}));
  ASSERT_EQ(f->targets.size(), 2u);
  EXPECT_EQ(f->targets[1].get(), find("/Depot/Pump"));
  // A null entry keeps its place in the list, and the same clip name gives the same pointer as the
  // horn field.
  EXPECT_EQ(f->clips, (std::vector<const AudioClip*>{f->horn, nullptr}));
}

TEST_F(ReflectionTest, FieldsWriteBackWhatSceneDataSet) {
  auto* f = component<ProbeFields>("/Gauges");
  const ClassInfo* info = f->classInfo();
  ASSERT_NE(info, nullptr);
  for (auto& [name, value] : kFieldValues.items()) {
    const FieldInfo* field = info->field(name);
    ASSERT_NE(field, nullptr) << name;
    // Compares as JSON, so references must come back as the same path or name and the missing
    // object as null.
    EXPECT_EQ(field->write(*f), value) << name;
  }
}

TEST_F(ReflectionTest, ColourWithoutAlphaIsOpaque) {
  Object* o = engine().createObject("Lamp");
  auto* f = o->addComponent<ProbeFields>();
  // Reading a field takes a resolver even when the value holds no references, so this one answers
  // null to everything.
  struct NoReferences : ReferenceResolver {
    Object* object(const std::string&) override { return nullptr; }
    const Picture* picture(const std::string&) override { return nullptr; }
    const AudioClip* clip(const std::string&) override { return nullptr; }
  } resolver;
  // Three numbers leave alpha out, and it becomes 1. The field is read directly, without loading a
  // scene.
  f->classInfo()->field("tint")->read(*f, nlohmann::json::array({0.5, 0.5, 0.5}), resolver);
  EXPECT_EQ(f->tint, (Color{0.5f, 0.5f, 0.5f, 1}));
}

// One call by name with its argument, the expected result and the expected entry in the record.
struct OperationCase {
  const char* operation;
  Value arg;  // an Object* argument stands for the object "Child"
  CallResult result;
  const char* recorded;  // "" when nothing may be called
};

class ReflectionCallTest : public ReflectionTest, public ::testing::WithParamInterface<OperationCase> {};

TEST_P(ReflectionCallTest, OperationByNameConvertsItsArgumentOrRefusesIt) {
  Object* child = find("/Grand/Parent/Child");
  Value arg = GetParam().arg;
  // The table is built before the fixture has loaded a scene, so it cannot hold a real object. A
  // null pointer there only marks the type and is replaced here.
  if (std::holds_alternative<Object*>(arg)) arg = child;
  recordedCalls().clear();
  // Empties the log too, so that a line found below can only come from this call.
  Log::clear();

  EXPECT_EQ(Reflection::call(*child->getComponent<ProbeOps>(), GetParam().operation, arg), GetParam().result);
  std::string expected = GetParam().recorded;
  EXPECT_EQ(recordedCalls(), expected.empty() ? std::vector<std::string>{} : std::vector<std::string>{expected});
  // A refused argument is logged, while an unknown operation is only reported through the result.
  EXPECT_EQ(Log::lines().empty(), GetParam().result != CallResult::BadArgument);
}

// Conversion goes only where nothing is lost: the int 3 becomes 3.0, but 2.5 is refused for an int
// and 1 is refused for a bool. An empty value gives an int its 0, and an operation without
// parameters ignores what it is given.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ReflectionCallTest,
    ::testing::Values(OperationCase{"Ping", {}, CallResult::Called, "Child:Ping"},
                      OperationCase{"SetCount", 7, CallResult::Called, "SetCount 7"},
                      OperationCase{"SetCount", {}, CallResult::Called, "SetCount 0"},
                      OperationCase{"SetSpeed", 2.5f, CallResult::Called, "SetSpeed 2.500000"},
                      OperationCase{"SetSpeed", 3, CallResult::Called, "SetSpeed 3.000000"},
                      OperationCase{"SetFlag", true, CallResult::Called, "SetFlag true"},
                      OperationCase{"SetLabel", std::string("GasolineCan"), CallResult::Called, "SetLabel GasolineCan"},
                      OperationCase{"SetTarget", static_cast<Object*>(nullptr), CallResult::Called, "SetTarget Child"},
                      OperationCase{"SetCount", std::string("seven"), CallResult::BadArgument, ""},
                      OperationCase{"SetCount", 2.5f, CallResult::BadArgument, ""},
                      OperationCase{"SetFlag", 1, CallResult::BadArgument, ""},
                      OperationCase{"SetTarget", std::string("Child"), CallResult::BadArgument, ""},
                      OperationCase{"Ping", 1, CallResult::Called, "Child:Ping"},
                      OperationCase{"NoSuchOperation", {}, CallResult::NoOperation, ""}));

TEST_F(ReflectionTest, WrongArgumentLogLineNamesTheOperationAndTheValue) {
  Reflection::call(*component<ProbeOps>("/Grand"), "SetCount", std::string("seven"));
  ASSERT_EQ(Log::lines().size(), 1u);
  // The string is shown in quotes, which sets the text "seven" apart from a number in the message.
  EXPECT_EQ(Log::lines()[0], "ProbeOps.SetCount takes an int, not \"seven\"");
}

TEST_F(ReflectionTest, SendMessageUpwardsReachesTheObjectAndItsAncestorsThatHaveTheOperation) {
  Object* child = find("/Grand/Parent/Child");
  EXPECT_TRUE(child->sendMessageUpwards("Ping"));
  // Parent has no Ping, yet the walk goes on past it to Grand. Sibling has one but is not an
  // ancestor, so two entries are expected.
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"Child:Ping", "Grand:Ping"}));

  recordedCalls().clear();
  EXPECT_TRUE(child->sendMessageUpwards("SetCount", 4));
  EXPECT_EQ(countRecorded("SetCount 4"), 2);
  // The result tells whether anything took the message, so a name unknown along the whole way up
  // gives false.
  EXPECT_FALSE(child->sendMessageUpwards("NoSuchOperation"));
  EXPECT_TRUE(find("/Grand/Parent")->sendMessage("BaseOp"));
  EXPECT_FALSE(find("/Grand/Parent")->sendMessage("Ping")) << "a sibling's components are not reached";
}

TEST_F(ReflectionTest, DerivedClassInheritsTheBaseClassFieldsAndOperations) {
  auto* derived = component<ProbeDerived>("/Grand/Parent");
  ASSERT_NE(derived, nullptr);
  EXPECT_EQ(derived->baseValue, 3);
  EXPECT_FLOAT_EQ(derived->ownValue, 1.5f);
  // The operation is found through the derived object, and the recorded 3 shows that it ran on the
  // value the scene had set.
  EXPECT_EQ(Reflection::call(*derived, "BaseOp", {}), CallResult::Called);
  EXPECT_EQ(recordedCalls(), (std::vector<std::string>{"BaseOp 3"}));

  const ClassInfo* info = derived->classInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->name, "ProbeDerived");
  std::vector<std::string> names;
  for (const FieldInfo* f : info->allFields()) names.push_back(f->name);
  // Base fields come before the class's own, so this order is part of what is checked.
  EXPECT_EQ(names, (std::vector<std::string>{"baseValue", "ownValue"}));
  EXPECT_TRUE(Reflection::find("ProbeBase")->isInstance(*derived));
}

TEST_F(ReflectionTest, UnregisteredComponentHasNoClassAndNoOperations) {
  // Declared without DL_COMPONENT, so code can add it to an object but there is no ClassInfo for
  // it. A call by name then reports NoOperation instead of failing.
  struct Unlisted : Component {};
  auto* c = engine().createObject("Loose")->addComponent<Unlisted>();
  EXPECT_EQ(c->classInfo(), nullptr);
  EXPECT_EQ(Reflection::call(*c, "Ping", {}), CallResult::NoOperation);
}

}  // namespace
}  // namespace dl::test
