#pragma once
// The car's trunk lid, opened and closed through its animator's "open" and
// "close" flags; each use flips it, whatever the animation is doing.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/animation/Animator.h"

class OpenCarDicky : public dl::Component {
 public:
  dl::Ref<dl::Animator> anim;
  bool isClose = true;

  void start() override;
  void PickUpItem();
};
