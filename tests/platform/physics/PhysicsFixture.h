#pragma once
// An engine with an empty scene, objects built in code, and a probe that records
// the contact hooks it hears as "Object:hook:OtherObject".
#include <string>

#include "platform/EngineFixture.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/VehicleController.h"

namespace dl::test {

class ContactProbe : public Component {
 public:
  void onTriggerEnter(Collider& other) override { note("enter", other); }
  void onTriggerExit(Collider& other) override { note("exit", other); }
  void onCollisionEnter(Collider& other) override { note("hit", other); }
  void onCollisionExit(Collider& other) override { note("part", other); }

 private:
  void note(const char* hook, Collider& other) { record(object().name + ":" + hook + ":" + other.object().name); }
};

class PhysicsTest : public EngineTest {
 protected:
  static constexpr float kStep = 0.02f;  // one fixed step per frame

  void SetUp() override {
    EngineTest::SetUp();
    startEngine(R"({"objects": []})");
  }

  /// `at` is local to `parent` when there is one.
  Object& make(const std::string& name, Vec3 at, Object* parent = nullptr) {
    Object* o = engine().createObject(name, parent);
    o->setLocalPosition(at);
    return *o;
  }
  BoxCollider& box(Object& o, Vec3 size, bool trigger = false) {
    auto* c = o.addComponent<BoxCollider>();
    c->size = size;
    c->isTrigger = trigger;
    return *c;
  }
  Rigidbody& body(Object& o, bool kinematic = false) {
    auto* rb = o.addComponent<Rigidbody>();
    rb->isKinematic = kinematic;
    return *rb;
  }
  ContactProbe& probe(Object& o) { return *o.addComponent<ContactProbe>(); }
  void steps(int n) { runFrames(n, kStep); }
  /// A slab whose top is at y = 0.
  Object& ground(float size = 100) {
    Object& g = make("Ground", {0, -0.5f, 0});
    box(g, {size, 1, size});
    return g;
  }
  /// A one-tonne car on a long straight road, 400 m before its middle.
  VehicleController& carOnRoad() {
    Object& road = make("Road", {0, -0.5f, 0});
    box(road, {20, 1, 1000});
    Object& car = make("Car", {0, 1.2f, -400});
    box(car, {1.8f, 1, 4});
    body(car).mass = 1000;
    return *car.addComponent<VehicleController>();
  }
};

}  // namespace dl::test
