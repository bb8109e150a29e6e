// Scenario commands of the window: the pointer and the keyboard as a player uses
// them (these run headless too), and checks of what the screen shows (these need
// the window: `dustline --scenario FILE` without --headless).
//
//   click TARGET                 a press and release at the middle of the widget, as the
//                                mouse gives them; fails when the widget is hidden or
//                                something else on top takes the press
//   key NAME                     the scene's KeyBindings of that key ("Tab", "H", "1")
//   expect-drawn TARGET [R G B]  the widget's colour (its flat colour unless given) over
//                                most of its filled part, and not over the part its fill
//                                leaves empty
//   expect-not-blank             the frame shows more than a colour or two
//   measure-brightness NAME LEFT TOP RIGHT BOTTOM
//                                the mean brightness (0..1) of a region of the canvas
//   expect-brighter NAME OTHER [MARGIN]
//                                one measured region brighter than another (by 0.02)
//   screenshot FILE              the frame as a PNG file
//   wait-real SECONDS            plays on the wall clock, each frame's step the time it
//                                really took (up to the longest step), until SECONDS of
//                                game time have passed (headless: about 60 frames a second)
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "platform/FrameClock.h"
#include "platform/Object.h"
#include "platform/scenario/ScenarioRunner.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/window/KeyBinding.h"
#include "platform/window/Pointer.h"
#include "platform/window/Screen.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;
constexpr float kColourTolerance = 0.12f;

void need(const Args& args, size_t min, size_t max, const char* usage) {
  if (args.size() < min || args.size() > max) throw ScenarioError(std::string("usage: ") + usage);
}

Point2 centreOf(const Rect& r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

bool within(const Object& inner, const Object& outer) { return &inner == &outer || inner.isDescendantOf(&outer); }

void click(ScenarioContext& c, const Args& a) {
  need(a, 1, 1, "click TARGET");
  Object& target = c.object(a[0].text);
  if (!target.activeInHierarchy()) c.fail(a[0].text + " shown to click", "it hidden");
  PointerHit hit = Pointer::click(centreOf(UiLayout::rectOf(target)));
  // A label inside a button is the button as far as the pointer goes.
  bool reached = (hit.widget && within(*hit.widget, target)) ||
                 (hit.handler && hit.handler == UiLayout::handlerOf(target));
  if (!reached)
    c.fail("a click on the middle of " + a[0].text + " to reach it",
           hit.widget ? hit.widget->path() + " on top of it" : "nothing there that takes the pointer");
}

Frame capture(const char* command) {
  Screen* screen = Screen::current();
  if (!screen) throw ScenarioError(std::string(command) + " looks at the screen: run without --headless");
  return screen->capture();
}

bool sameColour(Color a, Color b) {
  return std::fabs(a.r - b.r) <= kColourTolerance && std::fabs(a.g - b.g) <= kColourTolerance &&
         std::fabs(a.b - b.b) <= kColourTolerance;
}

std::string describeColour(Color c) {
  char text[48];
  std::snprintf(text, sizeof text, "(%.0f%%, %.0f%%, %.0f%%)", c.r * 100, c.g * 100, c.b * 100);
  return text;
}

// A grid of points inside the canvas rectangle, away from its edges, in frame pixels.
std::vector<Color> samples(const Frame& f, const Rect& r) {
  std::vector<Color> out;
  float scale = static_cast<float>(f.width) / UiLayout::canvasSize().x;
  for (int i = 0; i < 7; ++i)
    for (int j = 0; j < 5; ++j) {
      float x = r.x + r.width * (0.15f + 0.7f * static_cast<float>(i) / 6);
      float y = r.y + r.height * (0.15f + 0.7f * static_cast<float>(j) / 4);
      out.push_back(f.at(static_cast<int>(x * scale), static_cast<int>(y * scale)));
    }
  return out;
}

float shareOf(const std::vector<Color>& colours, Color want) {
  auto n = std::count_if(colours.begin(), colours.end(), [&](Color c) { return sameColour(c, want); });
  return static_cast<float>(n) / static_cast<float>(colours.size());
}

Color expectedColour(ScenarioContext& c, const Args& a, const Image* image, const Object& o) {
  if (a.size() == 4) return {c.number(a[1]), c.number(a[2]), c.number(a[3]), 1};
  if (!image || image->sprite || image->color.a * CanvasGroup::alphaOf(o) < 0.99f)
    throw ScenarioError(a[0].text + " is not an opaque flat colour: give the colour R G B");
  return image->color;
}

// The filled part of the widget shows its colour; the part a fill leaves empty does not.
void expectDrawn(ScenarioContext& c, const Args& a) {
  if (a.size() != 1 && a.size() != 4) throw ScenarioError("usage: expect-drawn TARGET [R G B]");
  Object& o = c.object(a[0].text);
  if (!o.activeInHierarchy()) c.fail(a[0].text + " shown", "it hidden");
  const Image* image = o.getComponent<Image>();
  Color want = expectedColour(c, a, image, o);
  Rect r = UiLayout::rectOf(o);
  float fill = image ? image->fillAmount.value() : 1.0f;
  Frame frame = capture("expect-drawn");
  Rect filled{r.x, r.y, r.width * fill, r.height};
  auto inside = samples(frame, filled);
  if (fill > 0.05f && shareOf(inside, want) < 0.5f)
    c.fail(a[0].text + " drawn in " + describeColour(want), "mostly " + describeColour(inside[inside.size() / 2]));
  if (fill < 0.9f) {
    auto empty = samples(frame, {r.x + r.width * fill, r.y, r.width * (1 - fill), r.height});
    if (shareOf(empty, want) >= 0.5f) c.fail(a[0].text + " empty beyond its fill", "its colour there too");
  }
}

// Blank: one colour (give or take) over the whole frame.
void expectNotBlank(ScenarioContext& c, const Args& a) {
  need(a, 0, 0, "expect-not-blank");
  Frame f = capture("expect-not-blank");
  std::vector<Color> seen;
  for (int y = 0; y < f.height; y += std::max(1, f.height / 36))
    for (int x = 0; x < f.width; x += std::max(1, f.width / 64)) {
      Color p = f.at(x, y);
      if (std::none_of(seen.begin(), seen.end(), [&](Color s) { return sameColour(s, p); })) seen.push_back(p);
    }
  if (seen.size() < 4) c.fail("a frame with something on it", std::to_string(seen.size()) + " colours");
}

std::map<std::string, float>& brightness() {
  static std::map<std::string, float> measured;
  return measured;
}

void measureBrightness(ScenarioContext& c, const Args& a) {
  need(a, 5, 5, "measure-brightness NAME LEFT TOP RIGHT BOTTOM");
  Frame f = capture("measure-brightness");
  float scale = static_cast<float>(f.width) / UiLayout::canvasSize().x;
  // Within the frame before the cast: a region past its edges reads up to them.
  auto px = [&](const ScenarioToken& t, int size) {
    return static_cast<int>(std::clamp(c.number(t) * scale, 0.0f, static_cast<float>(size)));
  };
  int left = px(a[1], f.width), top = px(a[2], f.height), right = px(a[3], f.width), bottom = px(a[4], f.height);
  if (right <= left || bottom <= top) throw ScenarioError("the region is empty");
  double sum = 0;
  int count = 0;
  for (int y = top; y < bottom; y += 2)
    for (int x = left; x < right; x += 2) {
      Color p = f.at(x, y);
      sum += 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
      ++count;
    }
  brightness()[a[0].text] = static_cast<float>(sum / count);
  c.out << "brightness " << a[0].text << " = " << brightness()[a[0].text] << "\n";
}

float measured(const ScenarioToken& name) {
  auto it = brightness().find(name.text);
  if (it == brightness().end()) throw ScenarioError("nothing measured as " + name.text);
  return it->second;
}

void expectBrighter(ScenarioContext& c, const Args& a) {
  need(a, 2, 3, "expect-brighter NAME OTHER [MARGIN]");
  float margin = a.size() > 2 ? c.number(a[2]) : 0.02f;
  float bright = measured(a[0]), other = measured(a[1]);
  if (bright < other + margin)
    c.fail(a[0].text + " brighter than " + a[1].text + " by " + std::to_string(margin),
           std::to_string(bright) + " against " + std::to_string(other));
}

void screenshot(ScenarioContext& c, const Args& a) {
  need(a, 1, 1, "screenshot FILE");
  const std::filesystem::path file = c.outputFile(a[0]);
  if (!capture("screenshot").writePng(file)) throw ScenarioError("cannot write " + file.string());
  c.out << "screenshot " << a[0].text << "\n";
}

// Headless, frames of about 1/60 s are slept through, each as long as it really took.
double playHeadless(Engine& engine, double seconds) {
  using Clock = std::chrono::steady_clock;
  FrameClock clock;
  Clock::time_point begin = Clock::now();
  double start = engine.unscaledTime();
  while (engine.unscaledTime() - start < seconds &&
         std::chrono::duration<double>(Clock::now() - begin).count() < seconds * 10) {
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    engine.tick(clock.step());
  }
  return engine.unscaledTime() - start;
}

// The game's time must follow the wall clock: a frame's step is the time it took (up
// to the longest step, so a slow machine takes longer but still gets there).
void waitReal(ScenarioContext& c, const Args& a) {
  need(a, 1, 1, "wait-real SECONDS");
  double seconds = c.seconds(a[0]);
  Screen* screen = Screen::current();
  double played = screen ? screen->playFor(seconds) : playHeadless(c.engine, seconds);
  if (played < seconds * 0.99)
    c.fail(a[0].text + " s of game time within ten times as long on the wall clock",
           std::to_string(played) + " s");
}

const bool registered = [] {
  ScenarioRunner::addCommand("click", click);
  ScenarioRunner::addCommand("key", [](ScenarioContext&, const Args& a) {
    need(a, 1, 1, "key NAME");
    KeyBinding::press(a[0].text);
  });
  ScenarioRunner::addCommand("scene-key", [](ScenarioContext&, const Args& a) {
    need(a, 1, 1, "scene-key NAME");
    KeyBinding::pressAs(a[0].text);
  });
  ScenarioRunner::addCommand("expect-drawn", expectDrawn);
  ScenarioRunner::addCommand("expect-not-blank", expectNotBlank);
  ScenarioRunner::addCommand("measure-brightness", measureBrightness);
  ScenarioRunner::addCommand("expect-brighter", expectBrighter);
  ScenarioRunner::addCommand("screenshot", screenshot);
  ScenarioRunner::addCommand("wait-real", waitReal);
  return true;
}();

}  // namespace

}  // namespace dl
