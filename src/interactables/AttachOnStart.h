#pragma once
// Hangs this object under an object of another part of the scene when the scene
// starts, keeping its local placement: the resource sets ride on their road
// section, which the road moves ahead as the player drives.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

class AttachOnStart : public dl::Component {
 public:
  dl::Ref<dl::Object> parent;

  void start() override;
};
