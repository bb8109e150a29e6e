#pragma once
// Whether what touched a volume bears a tag: the collider's own object, or the
// body it moves with, since a car's colliders sit on its parts while the tag sits
// on the car.
#include <string>

#include "platform/Object.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

inline bool BearsTag(const dl::Collider& other, const std::string& tag) {
  if (other.object().tag == tag) return true;
  const dl::Rigidbody* body = other.attachedRigidbody();
  return body && body->object().tag == tag;
}
