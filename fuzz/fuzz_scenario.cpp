// A scenario script of any content, played against a small scene: a player with
// hands, a crate, walkable ground. Each input starts on the scene afresh and plays
// at most a few hundred frames, so long waits cost no more than short ones; every
// line is run or refused with its place, and the game keeps running.
#include <sstream>

#include "FuzzSupport.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/MemoryStore.h"
#include "platform/net/HttpClient.h"
#include "platform/net/UrlOpener.h"
#include "platform/scenario/ScenarioRunner.h"

namespace {

constexpr const char* kScene = R"({"objects": [
  {"name": "Ground", "position": [0, -0.5, 0],
   "components": [{"type": "BoxCollider", "size": [60, 1, 60]}, {"type": "NavWalkable", "size": [60, 1, 60]}]},
  {"name": "Crate", "tag": "Usable", "position": [3, 0.5, 0],
   "components": [{"type": "BoxCollider"}, {"type": "Rigidbody"}]},
  {"name": "Player", "tag": "Player", "position": [0, 1.02, 0],
   "components": [{"type": "CharacterMover", "radius": 0.4, "height": 2},
                  {"type": "FirstPersonController", "viewCamera": "/Player/View", "reachDistance": 4},
                  {"type": "PlayerHealth"}],
   "children": [{"name": "View", "position": [0, 0.78, 0], "children": [
     {"name": "Weapons", "components": [{"type": "WeaponManager", "putAwayTime": 0.25}], "children": [
       {"name": "Knife", "components": [{"type": "Weapon", "slot": 1, "kind": 0, "range": 2.5}]},
       {"name": "Shotgun", "components": [{"type": "Weapon", "slot": 3, "kind": 2, "range": 40, "pellets": 6}]}]}]}]},
  {"name": "Panel", "active": false, "children": [{"name": "Child"}]}]})";

// Frames an input may play: beyond, the script is stopped as a refused line would be.
constexpr int kFrameBudget = 300;

class FrameBudget : public dl::TickWatcher {
 public:
  int left = kFrameBudget;
  void beforeTick(float) override {
    if (--left < 0) throw dl::ScenarioError("the fuzzing budget of frames is spent");
  }
  void afterTick() override {}
};

dl::Engine& sceneEngine() {
  static dl::Engine* engine = [] {
    dl::Log::setEcho(false);
    dl::UrlOpener::setHeadless(true);
    dl::HttpClient::setReplayed(true);  // no request leaves the machine
    const auto root = dl::fuzz::workDir() / "scenario-assets";
    dl::fuzz::writeFile(root / "scenes" / "build.json", R"({"scenes": ["small.json"]})");
    dl::fuzz::writeFile(root / "scenes" / "small.json", kScene);
    return new dl::Engine(root);  // lives for the process, as the game's does
  }();
  return *engine;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  dl::Engine& engine = sceneEngine();
  engine.setStore(std::make_unique<dl::MemoryStore>());
  engine.loadSceneNow(engine.sceneFile(0), 0);
  dl::Input::reset();
  FrameBudget budget;
  engine.setTickWatcher(&budget);
  std::ostringstream out;
  const int status = dl::ScenarioRunner(engine, out).runText(std::string(dl::fuzz::text(data, size)), "fuzz.scn");
  engine.setTickWatcher(nullptr);
  // Every refusal names its place; an ending other than these is a fault.
  if (status != 0 && out.str().find("fuzz.scn:") == std::string::npos) __builtin_trap();
  if (status < 0 || status > 2) __builtin_trap();
  dl::Log::clear();
  return 0;
}
