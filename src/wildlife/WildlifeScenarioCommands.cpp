// Scenario commands that watch the road's animals while a script drives:
//   watch-animals          from here on, notes every frame whether a deer runs 3 m
//                          or more from where it noticed the player (or the car), and
//                          whether the player loses health while a lion has them
//                          for its enemy
//   stop-near-lion METRES  from here on, once a lion by the road (20 m or less to
//                          the side) lies within 80 m ahead of the driven car,
//                          brakes and creeps so that the car comes to rest within
//                          METRES of it
//   expect-met deer-fled|lion-attacked
//                          checks what watch-animals has noted since
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/References.h"
#include "platform/Engine.h"
#include "platform/fps/PlayerHealth.h"
#include "platform/physics/VehicleController.h"
#include "platform/scenario/ScenarioRunner.h"
#include "wildlife/SC_DeerAI.h"
#include "wildlife/SC_LionAI.h"

namespace {

using Tokens = std::vector<dl::ScenarioToken>;

// A deer that has run this far from where it bolted has fled.
constexpr float kFled = 3.0f;
// A lion this close ahead of the car makes the driver slow down for it.
constexpr float kLionInSight = 80.0f;
constexpr float kBesideRoad = 20.0f;
// The car slows at about this rate, in m/s², as it comes up to the lion.
constexpr float kEasing = 3.0f;
constexpr float kCreepThrottle = 0.4f;
constexpr float kCreepFrom = 15.0f;

struct Bolt {
  dl::Ref<SC_DeerAI> deer;
  dl::Vec3 from;
};

struct Watch {
  const dl::ScenarioContext* context = nullptr;  // the script the frame hook was given to
  bool watching = false;
  std::vector<Bolt> bolts;
  std::string deerFled, lionAttacked;
  float health = -1;
  float stopWithin = -1;
  dl::Ref<dl::Object> lion;  // the one the car stops by
};

Watch& watch() {
  static Watch w;
  return w;
}

float across(dl::Vec3 a, dl::Vec3 b) { return dl::Vec3{a.x - b.x, 0, a.z - b.z}.magnitude(); }

// From the moment a deer notices its enemy until its run is over: it may forget
// the enemy at once and still run on to where it was fleeing.
void noteDeer(Watch& w, SC_DeerAI& deer) {
  auto bolt = std::find_if(w.bolts.begin(), w.bolts.end(), [&](const Bolt& b) { return b.deer == &deer; });
  const bool startled = deer.enemy || deer.currentState == AIState::Running;
  if (deer.isKilled || !startled) {
    if (bolt != w.bolts.end()) w.bolts.erase(bolt);
    return;
  }
  if (bolt == w.bolts.end()) {
    if (deer.enemy) w.bolts.push_back({dl::Ref<SC_DeerAI>(&deer), deer.object().position()});
    return;
  }
  if (w.deerFled.empty() && deer.currentState == AIState::Running &&
      across(deer.object().position(), bolt->from) >= kFled)
    w.deerFled = deer.object().path();
}

// A lion strikes the player on foot; in the car the strikes do no harm.
void noteLions(Watch& w, const std::vector<SC_LionAI*>& lions) {
  References* r = References::Instance();
  auto* health = r && r->player ? r->player->getComponent<dl::PlayerHealth>() : nullptr;
  if (!health) return;
  const float now = health->hitPoints;
  const bool hurt = w.health >= 0 && now < w.health;
  w.health = now;
  if (!hurt || !w.lionAttacked.empty()) return;
  for (SC_LionAI* lion : lions)
    if (!lion->isKilled && lion->enemy == r->player) w.lionAttacked = lion->object().path();
}

// The nearest lion by the road ahead: in front of the car, and no farther to the side than kBesideRoad.
SC_LionAI* lionAhead(const std::vector<SC_LionAI*>& lions, const dl::Object& car) {
  const dl::Vec3 forward = dl::Vec3{car.forward().x, 0, car.forward().z}.normalized();
  SC_LionAI* best = nullptr;
  float nearest = 0;
  for (SC_LionAI* lion : lions) {
    const dl::Vec3 to = lion->object().position() - car.position();
    const float ahead = to.x * forward.x + to.z * forward.z;
    const float aside = std::fabs(to.x * forward.z - to.z * forward.x);
    if (lion->isKilled || ahead <= 0 || ahead > kLionInSight || aside > kBesideRoad) continue;
    if (!best || ahead < nearest) best = lion, nearest = ahead;
  }
  return best;
}

// Comes up to the lion at a speed that can still stop in what is left of the way.
void stopByLion(Watch& w, dl::Engine& engine, const std::vector<SC_LionAI*>& lions) {
  auto* car = engine.findObjectOfType<dl::VehicleController>();
  if (!car) return;
  if (!w.lion)
    if (SC_LionAI* seen = lionAhead(lions, car->object())) w.lion = &seen->object();
  if (!w.lion) return;
  const float left = across(w.lion->position(), car->object().position()) - w.stopWithin;
  const float allowed = left > 0 ? std::sqrt(2 * kEasing * left) : 0;
  const bool slowing = std::fabs(car->speed()) > allowed;
  car->throttle = slowing || left <= 0 ? 0 : (left > kCreepFrom ? 1 : kCreepThrottle);
  car->brake = slowing || left <= 0 ? 1 : 0;
}

void noteFrame(dl::Engine& engine) {
  Watch& w = watch();
  std::vector<SC_LionAI*> lions;
  engine.forEachComponent([&](dl::Component& c) {
    if (auto* deer = dynamic_cast<SC_DeerAI*>(&c)) noteDeer(w, *deer);
    if (auto* lion = dynamic_cast<SC_LionAI*>(&c)) lions.push_back(lion);
  });
  noteLions(w, lions);
  if (w.stopWithin > 0) stopByLion(w, engine, lions);
}

void hookFrames(dl::ScenarioContext& c) {
  Watch& w = watch();
  if (w.context == &c) return;
  w = Watch{};
  w.context = &c;
  dl::Engine* engine = &c.engine;
  c.beforeFrame.emplace_back([engine](float) {
    if (watch().watching || watch().stopWithin > 0) noteFrame(*engine);
  });
}

void watchAnimals(dl::ScenarioContext& c, const Tokens& a) {
  if (!a.empty()) throw dl::ScenarioError("usage: watch-animals");
  hookFrames(c);
  Watch& w = watch();
  w.watching = true;
  w.bolts.clear();
  w.deerFled.clear();
  w.lionAttacked.clear();
  w.health = -1;
}

void stopNearLion(dl::ScenarioContext& c, const Tokens& a) {
  if (a.size() != 1) throw dl::ScenarioError("usage: stop-near-lion METRES");
  const float metres = c.number(a[0]);
  if (!(metres > 0)) throw dl::ScenarioError("a car stops some metres from a lion, not " + a[0].text);
  hookFrames(c);
  watch().stopWithin = metres;
  watch().lion = nullptr;
}

void expectMet(dl::ScenarioContext& c, const Tokens& a) {
  if (a.size() != 1 || (a[0].text != "deer-fled" && a[0].text != "lion-attacked"))
    throw dl::ScenarioError("usage: expect-met deer-fled|lion-attacked");
  const Watch& w = watch();
  if (!w.watching || w.context != &c) throw dl::ScenarioError("expect-met needs watch-animals first");
  const bool deer = a[0].text == "deer-fled";
  const std::string& met = deer ? w.deerFled : w.lionAttacked;
  if (met.empty())
    c.fail(deer ? "a deer that noticed the player running 3 m or more" : "a lion hurting the player it went for",
           "none since watch-animals");
}

const bool registered = dl::ScenarioRunner::addCommand("watch-animals", watchAnimals) &&
                        dl::ScenarioRunner::addCommand("stop-near-lion", stopNearLion) &&
                        dl::ScenarioRunner::addCommand("expect-met", expectMet);

}  // namespace
