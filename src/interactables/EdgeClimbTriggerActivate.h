#pragma once
// Switches on an edge-climb trigger for good once anything enters this volume.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/physics/BoxCollider.h"

class EdgeClimbTriggerActivate : public dl::Component {
 public:
  dl::Ref<dl::BoxCollider> triggerToActivate;

  void onTriggerEnter(dl::Collider& other) override;
};
