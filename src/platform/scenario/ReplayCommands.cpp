// Scenario commands that a recording writes (see Recorder.h), to play a run again:
//
//   step [DT], steps N [DT]      frames as the window plays them: after each, the mouse's
//                                movement and the presses of the frame are gone
//   open-scene FILE              opens the scene file (from the assets folder) without a frame
//   memory-store                 keeps progress in memory from here on, starting empty
//   web-replayed window|headless no request leaves the machine: each waits for its web-reply;
//                                the services read the window's or the headless settings
//   web-reply URL STATUS ok|failed "BODY" "ERROR"
//                                the reply for the oldest waiting request for URL
//   web-work-done                the end of the oldest waiting background job of the web client
//   clock SECONDS                the next calendar reading, in seconds since 1970 (UTC)
//   canvas WIDTH HEIGHT          the interface's canvas, in reference pixels
//   touch-controls true|false    whether the screen has been touched
//   pointer-down X Y, pointer-up X Y
//                                the pointer going down or up at a point of the canvas
//   type "TEXT", erase, end-edit typing, backspace, and Enter in the focused text field
#include <memory>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/MemoryStore.h"
#include "platform/SceneLoader.h"
#include "platform/Store.h"
#include "platform/WallClock.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlOpener.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/ControlVisibility.h"
#include "platform/window/Pointer.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;

void need(const Args& args, size_t min, size_t max, const char* usage) {
  if (args.size() < min || args.size() > max) throw ScenarioError(std::string("usage: ") + usage);
}

bool truth(const ScenarioToken& t) {
  if (t.text != "true" && t.text != "false") throw ScenarioError("expected true or false, found " + t.text);
  return t.text == "true";
}

void steps(ScenarioContext& c, int count, float dt) {
  for (int i = 0; i < count; ++i) {
    c.runFrames(1, dt);
    Input::endFrame();
  }
}

void openScene(ScenarioContext& c, const Args& a) {
  need(a, 1, 1, "open-scene FILE");
  std::filesystem::path file = a[0].text;
  if (file.is_relative()) file = c.engine.resources().root() / file;
  try {
    c.engine.loadSceneNow(file, c.engine.buildIndexOf(file));
  } catch (const SceneError& e) {
    throw ScenarioError(e.what());
  }
}

void webReplayed(ScenarioContext&, const Args& a) {
  need(a, 1, 1, "web-replayed window|headless");
  if (a[0].text != "window" && a[0].text != "headless") throw ScenarioError("the settings are window or headless");
  HttpClient::setReplayed(true);
  UrlOpener::setHeadless(a[0].text == "headless");
}

void webReply(ScenarioContext& c, const Args& a) {
  need(a, 5, 5, "web-reply URL STATUS ok|failed \"BODY\" \"ERROR\"");
  if (a[2].text != "ok" && a[2].text != "failed") throw ScenarioError("a reply is ok or failed, not " + a[2].text);
  HttpResult result;
  result.status = c.integer(a[1]);
  result.ok = a[2].text == "ok";
  result.body = a[3].text;
  result.error = a[4].text;
  HttpClient::feedReply(a[0].text, std::move(result));
}

void clock(ScenarioContext&, const Args& a) {
  need(a, 1, 1, "clock SECONDS");
  WallClock::TimePoint t;
  if (!WallClock::parse(a[0].text, t)) throw ScenarioError("not a time in seconds with up to six decimals: " + a[0].text);
  WallClock::feed(t);
}

void canvas(ScenarioContext& c, const Args& a) {
  need(a, 2, 2, "canvas WIDTH HEIGHT");
  float width = c.number(a[0]), height = c.number(a[1]);
  if (!(width >= 1 && height >= 1 && width <= 1e5f && height <= 1e5f))
    throw ScenarioError("a canvas from 1 to 100000 reference pixels across");
  UiLayout::setCanvasSize({width, height});
}

Point2 point(ScenarioContext& c, const Args& a, const char* usage) {
  need(a, 2, 2, usage);
  return {c.number(a[0]), c.number(a[1])};
}

const bool registered = [] {
  ScenarioRunner::addCommand("step", [](ScenarioContext& c, const Args& a) {
    need(a, 0, 1, "step [DT]");
    steps(c, 1, c.optionalDt(a, 0));
  });
  ScenarioRunner::addCommand("steps", [](ScenarioContext& c, const Args& a) {
    need(a, 1, 2, "steps N [DT]");
    float dt = c.optionalDt(a, 1);
    steps(c, c.frameCount(a[0], dt), dt);
  });
  ScenarioRunner::addCommand("open-scene", openScene);
  ScenarioRunner::addCommand("memory-store", [](ScenarioContext& c, const Args& a) {
    need(a, 0, 0, "memory-store");
    c.engine.setStore(std::make_unique<MemoryStore>());
  });
  ScenarioRunner::addCommand("web-replayed", webReplayed);
  ScenarioRunner::addCommand("web-reply", webReply);
  ScenarioRunner::addCommand("web-work-done", [](ScenarioContext&, const Args& a) {
    need(a, 0, 0, "web-work-done");
    HttpClient::feedWorkDone();
  });
  ScenarioRunner::addCommand("clock", clock);
  ScenarioRunner::addCommand("canvas", canvas);
  ScenarioRunner::addCommand("touch-controls", [](ScenarioContext&, const Args& a) {
    need(a, 1, 1, "touch-controls true|false");
    ControlVisibility::setTouchInUse(truth(a[0]));
  });
  ScenarioRunner::addCommand("pointer-down", [](ScenarioContext& c, const Args& a) {
    Pointer::down(point(c, a, "pointer-down X Y"));
  });
  ScenarioRunner::addCommand("pointer-up", [](ScenarioContext& c, const Args& a) {
    Pointer::up(point(c, a, "pointer-up X Y"));
  });
  ScenarioRunner::addCommand("type", [](ScenarioContext&, const Args& a) {
    need(a, 1, 1, "type \"TEXT\"");
    Pointer::type(a[0].text);
  });
  ScenarioRunner::addCommand("erase", [](ScenarioContext&, const Args& a) {
    need(a, 0, 0, "erase");
    Pointer::erase();
  });
  ScenarioRunner::addCommand("end-edit", [](ScenarioContext&, const Args& a) {
    need(a, 0, 0, "end-edit");
    Pointer::endEdit();
  });
  return true;
}();

}  // namespace

}  // namespace dl
