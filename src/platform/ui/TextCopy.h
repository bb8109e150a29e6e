#pragma once
// Shows what another text shows, read every frame: the countdown on the game-over
// panel, where it stays in sight after the countdown's own widget has gone. While the
// source is empty (or gone) the copy shows nothing, its box (an Image on the same
// object) included.
//
//   { "type": "TextCopy", "source": "/HUD/Timer/TimerText" }
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/ui/Text.h"

namespace dl {

class TextCopy : public Component {
 public:
  Ref<Text> source;

  void update() override;
};

}  // namespace dl
