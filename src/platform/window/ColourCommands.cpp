// A scenario command of the window that reads the colour of a region of the frame:
//
//   expect-colour-share LEFT TOP RIGHT BOTTOM R G B MIN [MAX]
//        the share of the region's pixels (canvas coordinates) that show the colour
//        R G B (0..1 each, within 0.15) lies between MIN and MAX (1 when left out):
//        a glow round a car part's place, and none once the part is fitted
#include <cmath>
#include <string>
#include <vector>

#include "platform/scenario/ScenarioRunner.h"
#include "platform/window/Screen.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;
constexpr float kTolerance = 0.15f;

bool near(Color a, Color b) {
  return std::fabs(a.r - b.r) <= kTolerance && std::fabs(a.g - b.g) <= kTolerance && std::fabs(a.b - b.b) <= kTolerance;
}

void expectColourShare(ScenarioContext& c, const Args& a) {
  if (a.size() != 8 && a.size() != 9)
    throw ScenarioError("usage: expect-colour-share LEFT TOP RIGHT BOTTOM R G B MIN [MAX]");
  Screen* screen = Screen::current();
  if (!screen) throw ScenarioError("expect-colour-share looks at the screen: run without --headless");
  Frame f = screen->capture();
  float scale = static_cast<float>(f.width) / UiLayout::canvasSize().x;
  auto px = [&](const ScenarioToken& t) { return static_cast<int>(c.number(t) * scale); };
  int left = std::max(0, px(a[0])), top = std::max(0, px(a[1]));
  int right = std::min(f.width, px(a[2])), bottom = std::min(f.height, px(a[3]));
  if (right <= left || bottom <= top) throw ScenarioError("the region is empty");
  Color want{c.number(a[4]), c.number(a[5]), c.number(a[6]), 1};
  float least = c.number(a[7]), most = a.size() > 8 ? c.number(a[8]) : 1.0f;
  int hits = 0;
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < right; ++x) hits += near(f.at(x, y), want) ? 1 : 0;
  float share = static_cast<float>(hits) / static_cast<float>((right - left) * (bottom - top));
  c.out << "colour share " << share << "\n";
  if (share < least || share > most)
    c.fail("a share of the colour between " + a[7].text + " and " + std::to_string(most), std::to_string(share));
}

const bool registered = [] {
  ScenarioRunner::addCommand("expect-colour-share", expectColourShare);
  return true;
}();

}  // namespace

}  // namespace dl
