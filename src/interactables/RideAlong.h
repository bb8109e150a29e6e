#pragma once
// Keeps this object where it stood relative to another one when the scene
// started, without becoming its child: the animals' spawn points travel with
// their road section as the road moves it ahead, and keep their own names.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"

class RideAlong : public dl::Component {
 public:
  dl::Ref<dl::Object> leader;

  void start() override;
  void update() override;

 private:
  dl::Vec3 offset_;
};
