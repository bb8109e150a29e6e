#pragma once
// What the window shows, for the scenario commands that look at the screen and
// for screenshots. The game window installs itself as the current screen; a
// headless run has none.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/render/DrawnWork.h"
#include "platform/ui/Widget.h"

namespace dl {

/// One drawn frame: RGB bytes, top row first.
struct Frame {
  int width = 0, height = 0;
  std::vector<std::uint8_t> rgb;

  Color at(int x, int y) const;
  /// Writes the frame as a PNG file; false when it cannot be written.
  bool writePng(const std::filesystem::path& file) const;
};

class Screen {
 public:
  virtual ~Screen() = default;
  /// Draws the current state of the game, without advancing it, and reads it back.
  virtual Frame capture() = 0;
  /// Draws the current state as capture() does, counting what the drawing cost.
  virtual DrawnWork countDrawing() = 0;
  /// Plays the game as a player sees it, on the wall clock, until that many seconds
  /// of game time have passed; frames that run over the longest step make it take
  /// longer, up to ten times as long. Returns the game time played.
  virtual double playFor(double seconds) = 0;
  /// A press and release of the mouse's left button at a point of the canvas, handed
  /// to the window's own controls as the player's mouse gives them: over the view it
  /// captures the pointer, and a captured pointer fires instead of clicking.
  virtual void mouseClick(Point2 point) = 0;
  /// A key going down and up as the keyboard gives it ("Escape", "Return", "P").
  virtual void keyPress(const std::string& name) = 0;
  /// A key going down, held until it goes up ("W" held to walk, "Space" to jump again at each landing).
  virtual void keyChange(const std::string& name, bool down) = 0;
  virtual bool pointerCaptured() const = 0;

  static Screen* current();
  static void setCurrent(Screen* screen);
};

}  // namespace dl
