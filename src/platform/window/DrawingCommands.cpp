// Scenario commands that count what drawing a frame costs (they need the window):
//
//   measure-drawing NAME         draws the frame as it stands, counting the samples that
//                                pass the depth test and the shadow map's work, and keeps
//                                them with the picture under NAME
//   expect-more-drawing NAME OTHER samples|shadow
//                                NAME drew more samples (or wrote more of its shadow map)
//                                than OTHER
//   expect-samples-per-pixel NAME AT_MOST
//                                NAME's samples over its pixels times samples a pixel
//   expect-same-picture NAME OTHER TOLERANCE
//                                the two pictures, averaged over blocks of 40 × 40 canvas
//                                pixels, differ by at most TOLERANCE (0..1) on the mean
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/scenario/ScenarioRunner.h"
#include "platform/window/Screen.h"
#include "platform/window/UiLayout.h"

namespace dl {

namespace {

using Args = std::vector<ScenarioToken>;

struct Measured {
  DrawnWork work;
  Frame picture;
};

std::map<std::string, Measured>& measured() {
  static std::map<std::string, Measured> all;
  return all;
}

void need(const Args& args, size_t count, const char* usage) {
  if (args.size() != count) throw ScenarioError(std::string("usage: ") + usage);
}

const Measured& named(const ScenarioToken& name) {
  auto it = measured().find(name.text);
  if (it == measured().end()) throw ScenarioError("no drawing measured as " + name.text);
  return it->second;
}

void measureDrawing(ScenarioContext& c, const Args& a) {
  need(a, 1, "measure-drawing NAME");
  Screen* screen = Screen::current();
  if (!screen) throw ScenarioError("measure-drawing counts what the window draws: run without --headless");
  Measured m{screen->countDrawing(), screen->capture()};
  c.out << "drawing " << a[0].text << ": " << m.work.samplesPassed << " samples over " << m.work.pixelSamples
        << " (" << m.work.samplesPerPixel() << " a pixel), shadow map " << m.work.shadowSize << " with "
        << m.work.shadowInstances << " copies and " << m.work.shadowSamples << " texels written\n";
  measured()[a[0].text] = std::move(m);
}

void expectMoreDrawing(ScenarioContext& c, const Args& a) {
  need(a, 3, "expect-more-drawing NAME OTHER samples|shadow");
  const DrawnWork &more = named(a[0]).work, &less = named(a[1]).work;
  bool samples = a[2].text == "samples";
  if (!samples && a[2].text != "shadow") throw ScenarioError("expect-more-drawing counts samples or shadow");
  double m = samples ? more.samplesPassed : more.shadowSamples, l = samples ? less.samplesPassed : less.shadowSamples;
  if (m <= l) c.fail(a[0].text + " drawing more " + a[2].text + " than " + a[1].text, std::to_string(m) + " against " + std::to_string(l));
}

void expectSamplesPerPixel(ScenarioContext& c, const Args& a) {
  need(a, 2, "expect-samples-per-pixel NAME AT_MOST");
  double perPixel = named(a[0]).work.samplesPerPixel();
  if (perPixel <= 0 || perPixel > c.number(a[1]))
    c.fail(a[0].text + " at most " + a[1].text + " samples a pixel", std::to_string(perPixel));
}

// Block means, so that edges a pixel wide and shadows a texel softer do not count.
std::vector<double> blocks(const Frame& f) {
  int side = std::max(1, static_cast<int>(std::lround(40 * f.width / UiLayout::canvasSize().x)));
  std::vector<double> out;
  for (int y0 = 0; y0 + side <= f.height; y0 += side)
    for (int x0 = 0; x0 + side <= f.width; x0 += side) {
      double sum = 0;
      for (int y = y0; y < y0 + side; y += 2)
        for (int x = x0; x < x0 + side; x += 2) {
          Color p = f.at(x, y);
          sum += (p.r + p.g + p.b) / 3;
        }
      out.push_back(sum / ((side + 1) / 2 * ((side + 1) / 2)));
    }
  return out;
}

void expectSamePicture(ScenarioContext& c, const Args& a) {
  need(a, 3, "expect-same-picture NAME OTHER TOLERANCE");
  const Frame &one = named(a[0]).picture, &other = named(a[1]).picture;
  if (one.width != other.width || one.height != other.height)
    c.fail(a[0].text + " the size of " + a[1].text, "another size");
  std::vector<double> x = blocks(one), y = blocks(other);
  double difference = 0;
  for (size_t i = 0; i < x.size(); ++i) difference += std::fabs(x[i] - y[i]);
  difference /= static_cast<double>(std::max<size_t>(x.size(), 1));
  c.out << "pictures " << a[0].text << " and " << a[1].text << " differ by " << difference << "\n";
  if (difference > c.number(a[2]))
    c.fail(a[0].text + " showing what " + a[1].text + " shows, within " + a[2].text, std::to_string(difference));
}

const bool registered = [] {
  ScenarioRunner::addCommand("measure-drawing", measureDrawing);
  ScenarioRunner::addCommand("expect-more-drawing", expectMoreDrawing);
  ScenarioRunner::addCommand("expect-samples-per-pixel", expectSamplesPerPixel);
  ScenarioRunner::addCommand("expect-same-picture", expectSamePicture);
  return true;
}();

}  // namespace

}  // namespace dl
