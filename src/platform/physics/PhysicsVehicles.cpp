#include <algorithm>
#include <cmath>

#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldImpl.h"

namespace dl {

using namespace physics;

namespace {

// The car: four ray-cast wheels on springs. Grip and drive act at the height of
// the chassis's centre, so braking, cornering and acceleration never pitch or roll
// it over; only the springs tilt it.
constexpr float kSpringRate = 90.0f;   // per unit of carried mass: about 1.5 Hz
constexpr float kDampingRate = 10.0f;  // about half of critical
constexpr float kTyreFriction = 1.0f;
constexpr float kSideGrip = 0.5f;      // share of sideways slip taken out per step
constexpr float kLineGrip = 0.8f;      // most of a tyre's grip that holding the line takes
constexpr float kRollingResistance = 0.015f;

}  // namespace

void PhysicsWorld::addVehicle(BodyId id, const VehicleDesc& desc) {
  Body* body = impl_->find(id);
  if (!body || body->vehicle || !body->dynamic()) return;
  auto vehicle = std::make_unique<Vehicle>();
  btVector3 lo, hi;
  body->root()->getAabb(btTransform::getIdentity(), lo, hi);
  btVector3 centre = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
  // The wheels hang from the middle of the chassis, so even a chassis pressed to
  // the ground still finds the road under its wheels and is pushed back up.
  vehicle->reach = half.y() + desc.suspensionRest + desc.wheelRadius;
  int i = 0;
  for (float z : {0.7f, -0.7f}) {
    for (float x : {-0.85f, 0.85f}) {
      vehicle->anchors[i++] = centre + btVector3(x * half.x(), 0, z * half.z());
    }
  }
  body->vehicle = std::move(vehicle);
  impl_->vehicles.push_back(body);
  impl_->configure(*body);
}

void PhysicsWorld::removeVehicle(BodyId id) {
  Body* body = impl_->find(id);
  if (!body || !body->vehicle) return;
  body->vehicle.reset();
  std::erase(impl_->vehicles, body);
  impl_->configure(*body);
}

void PhysicsWorld::driveVehicle(BodyId id, const VehicleInput& input) {
  Body* body = impl_->find(id);
  if (body && body->vehicle) body->vehicle->input = input;
}

float PhysicsWorld::vehicleSpeed(BodyId id) const {
  Body* body = impl_->find(id);
  if (!body || !body->rigid()) return 0;
  const btRigidBody* rb = body->rigid();
  return rb->getLinearVelocity().dot(rb->getWorldTransform().getBasis().getColumn(2));
}

void PhysicsWorld::Impl::driveVehicles(float dt) {
  for (Body* body : vehicles) {
    if (!body->dynamic()) continue;
    for (int wheel = 0; wheel < 4; ++wheel) {
      WheelContact contact;
      if (castWheel(*body, wheel, contact)) pushWheel(*body, wheel, contact, dt);
    }
  }
}

bool PhysicsWorld::Impl::castWheel(const Body& body, int wheel, WheelContact& contact) {
  const Vehicle& car = *body.vehicle;
  const btTransform& t = body.object->getWorldTransform();
  btVector3 from = t * car.anchors[wheel];
  RayHit ground;
  if (!castRay(fromBt(from), fromBt(-t.getBasis().getColumn(1)), car.reach, ~0u, body.object.get(), true, ground)) {
    return false;
  }
  contact.anchor = from;
  contact.point = toBt(ground.point);
  contact.normal = toBt(ground.normal);
  contact.compression = car.reach - ground.distance;
  return true;
}

void PhysicsWorld::Impl::pushWheel(const Body& body, int wheel, const WheelContact& contact, float dt) {
  btRigidBody& rb = *body.rigid();
  const Vehicle& car = *body.vehicle;
  const btMatrix3x3& basis = rb.getWorldTransform().getBasis();
  btVector3 up = basis.getColumn(1), com = rb.getCenterOfMassPosition();
  float carried = body.desc.mass / 4;
  float closing = -rb.getVelocityInLocalPoint(contact.anchor - com).dot(up);
  float spring = std::max(carried * (kSpringRate * contact.compression + kDampingRate * closing), 0.0f);
  rb.applyForce(up * spring, contact.anchor - com);

  bool front = wheel < 2;
  btVector3 heading = basis.getColumn(2);
  if (front) heading = heading.rotate(up, car.input.steerDegrees * kDegToRad);
  heading = (heading - contact.normal * heading.dot(contact.normal)).normalized();
  btVector3 side = contact.normal.cross(heading);
  btVector3 lever = contact.point - com;
  lever -= up * lever.dot(up);
  // Slip is read where the grip acts, so the chassis rocking on its springs does
  // not read as the tyre sliding.
  btVector3 slip = rb.getVelocityInLocalPoint(lever);
  float along = slip.dot(heading);
  float sideways = -slip.dot(side) * carried * kSideGrip / dt;
  float drive = front ? 0.0f : car.input.engineForce;
  float stopping = std::min(car.input.brakeForce + kRollingResistance * spring, std::fabs(along) * carried / dt);
  drive -= std::copysign(stopping, along);
  // The tyre holds its line first and drives or brakes with the grip left over,
  // so full throttle in a bend never lets the rear step out; a share of the grip
  // always stays for driving, so a car turning hard still gets going.
  float grip = kTyreFriction * spring;
  sideways = std::clamp(sideways, -kLineGrip * grip, kLineGrip * grip);
  float spare = std::sqrt(std::max(grip * grip - sideways * sideways, 0.0f));
  drive = std::clamp(drive, -spare, spare);
  rb.applyForce(heading * drive + side * sideways, lever);
}

}  // namespace dl
