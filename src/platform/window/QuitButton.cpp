#include "platform/window/QuitButton.h"

#include <SDL.h>

#include "platform/Log.h"
#include "platform/Registration.h"

namespace dl {

// The window's own close request: the window ends its frames on it, and the game
// quits as after any close. Without a window there is no queue to take it.
void QuitButton::Quit() {
  Log::write("Quit pressed");
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  if (SDL_PushEvent(&quit) < 0) Log::write(std::string("No window to close: ") + SDL_GetError());
}

DL_COMPONENT(QuitButton) { cls.op("Quit", &QuitButton::Quit); }

}  // namespace dl
