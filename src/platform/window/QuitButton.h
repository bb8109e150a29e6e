#pragma once
// The scene button that quits the game (the main menu's Quit): it ends the game as
// closing the window does, so quitting saves what closing saves.
#include "platform/Component.h"

namespace dl {

class QuitButton : public Component {
 public:
  void Quit();
};

}  // namespace dl
