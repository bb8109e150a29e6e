// Scenario commands of the window that go through its own controls, as the player's
// mouse and keyboard do (a click on the view captures the pointer, a captured
// pointer fires, Escape gives it back):
//
//   real-click TARGET            the mouse's left button pressed and let go at the
//                                middle of the widget (TARGET), or at a point X Y of the canvas
//   real-key NAME [down|up]      a key going down and up ("Escape", "Return", "P"), or
//                                going down and held ("W", "Space") until it goes up
//   expect-pointer captured|free whether the pointer moves the view or the interface's
#include <string>
#include <vector>

#include "platform/Object.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/window/Screen.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;

Screen& screen(const char* command) {
  Screen* s = Screen::current();
  if (!s) throw ScenarioError(std::string(command) + " goes through the window's controls: run without --headless");
  return *s;
}

Point2 pointOf(ScenarioContext& c, const Args& a) {
  if (a.size() == 2) return {c.number(a[0]), c.number(a[1])};
  if (a.size() != 1) throw ScenarioError("usage: real-click TARGET | real-click X Y");
  Object& target = c.object(a[0].text);
  if (!target.activeInHierarchy()) c.fail(a[0].text + " shown to click", "it hidden");
  Rect r = UiLayout::rectOf(target);
  return {r.x + r.width / 2, r.y + r.height / 2};
}

void realClick(ScenarioContext& c, const Args& a) {
  Point2 at = pointOf(c, a);
  screen("real-click").mouseClick(at);
}

void realKey(ScenarioContext&, const Args& a) {
  bool held = a.size() == 2 && (a[1].text == "down" || a[1].text == "up");
  if (a.size() != 1 && !held) throw ScenarioError("usage: real-key NAME [down|up]");
  if (held) {
    screen("real-key").keyChange(a[0].text, a[1].text == "down");
  } else {
    screen("real-key").keyPress(a[0].text);
  }
}

void expectPointer(ScenarioContext& c, const Args& a) {
  if (a.size() != 1 || (a[0].text != "captured" && a[0].text != "free"))
    throw ScenarioError("usage: expect-pointer captured|free");
  bool captured = screen("expect-pointer").pointerCaptured();
  if (captured != (a[0].text == "captured")) c.fail("the pointer " + a[0].text, captured ? "captured" : "free");
}

const bool registered = [] {
  ScenarioRunner::addCommand("real-click", realClick);
  ScenarioRunner::addCommand("real-key", realKey);
  ScenarioRunner::addCommand("expect-pointer", expectPointer);
  return true;
}();

}  // namespace

}  // namespace dl
