// Scenario commands for the services' screens:
//   scene-file FILE       loads a scene file that is not in the build list (FILE
//                         relative to the assets folder, e.g. scenes/demo.json)
//                         and runs one frame
//   services-headless     what the game does when started with --headless: web
//                         addresses are logged instead of opened, and the services
//                         read the headless settings (no request leaves the machine)
#include "platform/Engine.h"
#include "platform/SceneLoader.h"
#include "platform/net/UrlOpener.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

using Tokens = std::vector<dl::ScenarioToken>;

void sceneFile(dl::ScenarioContext& c, const Tokens& a) {
  if (a.size() != 1) throw dl::ScenarioError("usage: scene-file FILE");
  try {
    c.engine.loadSceneNow(c.engine.resources().root() / a[0].text);
  } catch (const dl::SceneError& e) {
    throw dl::ScenarioError(e.what());
  }
  c.runFrames(1, c.defaultDt);
}

void servicesHeadless(dl::ScenarioContext&, const Tokens& a) {
  if (!a.empty()) throw dl::ScenarioError("usage: services-headless");
  dl::UrlOpener::setHeadless(true);
}

const bool registered = dl::ScenarioRunner::addCommand("scene-file", sceneFile) &&
                        dl::ScenarioRunner::addCommand("services-headless", servicesHeadless);

}  // namespace
