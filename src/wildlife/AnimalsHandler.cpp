/*
 * Fills spawn points with randomly chosen animals for two sets of two kinds, harmful and simple.
 * Each combination has a constant Placement record that names the handler's lists by pointer to
 * member, so a single routine, Place, serves them all. Place removes the previous animals, draws a
 * count, then pairs DrawFreePose with SpawnOn once per animal. start fills the first set, and
 * SetAnimals later refills either one. Both sets share the same templates but have their own spawn
 * points and bookkeeping lists.
 */
#include "wildlife/AnimalsHandler.h"

#include <algorithm>
#include <string>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Random.h"
#include "platform/Registration.h"

// The pointers to members hold no object of their own; Place applies them with this->*, so one
// constant record works for whichever handler runs it.
struct AnimalsHandler::Placement {
  ObjectList AnimalsHandler::*templates;
  ObjectList AnimalsHandler::*poses;
  std::vector<int> AnimalsHandler::*used;
  ObjectList AnimalsHandler::*spawned;
  int AnimalsHandler::*count;
  int low, high;  // the count is drawn from [low, high)
  const char* label;
  const char* announcement;  // simple kinds only
  bool namesInstances;
};

namespace {

using H = AnimalsHandler;

// Templates, spawn points, used indices, spawned animals, count, count range, log label,
// the simple kinds' announcement, and whether each copy is named in the log.
const H::Placement kHarmful{&H::harmfullAnimals, &H::harmfullPoses, &H::harmfulPosesList, &H::animalsH,
                            &H::noOfHarmfulAnimals, 2, 4, "noOfHarmfulAnimals", nullptr, false};
const H::Placement kSimple{&H::simpleAnimals, &H::simplePoses, &H::simplePosesList, &H::animalsS,
                           &H::noOfSimpleAnimals, 2, 5, "noOfSimpleAnimals", "in noOfSimpleAnimals>0", true};
const H::Placement kHarmful1{&H::harmfullAnimals, &H::harmfullPoses1, &H::harmfulPosesList1, &H::animalsH1,
                             &H::noOfHarmfulAnimals1, 2, 4, "noOfHarmfulAnimals1", nullptr, false};
const H::Placement kSimple1{&H::simpleAnimals, &H::simplePoses1, &H::simplePosesList1, &H::animalsS1,
                            &H::noOfSimpleAnimals1, 2, 5, "noOfSimpleAnimals1", "in noOfSimpleAnimals1>0", false};

}  // namespace

void AnimalsHandler::start() {
  // Clearing forgets entries without destroying them. Place destroys whatever it finds in these
  // lists, so anything they held before start survives the calls below.
  for (ObjectList* spawned : {&animalsS, &animalsH, &animalsS1, &animalsH1}) spawned->clear();
  for (std::vector<int>* used : {&harmfulPosesList, &simplePosesList, &harmfulPosesList1, &simplePosesList1})
    used->clear();
  SetHarmfulAnimalPositions();
  SetSimpleAnimalPositions();
}

void AnimalsHandler::onDestroy() {
  // A handler that woke later may have taken over the pointer, and destroying the older one must
  // not clear it.
  if (instance == this) instance = nullptr;
}

// Refills one set and leaves the other set's animals standing.
void AnimalsHandler::SetAnimals(int id) {
  if (id == 0) {
    SetHarmfulAnimalPositions1();
    SetSimpleAnimalPositions1();
  } else {
    SetHarmfulAnimalPositions();
    SetSimpleAnimalPositions();
  }
}

void AnimalsHandler::SetHarmfulAnimalPositions() { Place(kHarmful); }
void AnimalsHandler::SetSimpleAnimalPositions() { Place(kSimple); }
void AnimalsHandler::SetHarmfulAnimalPositions1() { Place(kHarmful1); }
void AnimalsHandler::SetSimpleAnimalPositions1() { Place(kSimple1); }

// A scene with fewer spawn points than the drawn count (or no templates) gets as
// many animals as it has room for, so the search for a free point always ends.
void AnimalsHandler::Place(const Placement& p) {
  std::vector<int>& used = this->*p.used;
  ObjectList& spawned = this->*p.spawned;
  // Indices left from the last placement would count as taken, and with enough of them
  // DrawFreePose would find no free point and loop forever.
  used.clear();
  for (auto& animal : spawned) dl::Engine::current().destroy(animal.get());
  spawned.clear();
  // A reference, so the drawn number lands in the handler's own field. It stays the drawn number
  // even when fewer animals are placed.
  int& count = this->*p.count;
  count = dl::Random::range(p.low, p.high);
  dl::Log::write(std::string(p.label) + ": " + std::to_string(count));
  if (p.announcement && count > 0) dl::Log::write(p.announcement);
  // Without templates the room is 0, so SpawnOn never draws from an empty list.
  int room = (this->*p.templates).empty() ? 0 : static_cast<int>((this->*p.poses).size());
  // A count of 4 with 3 spawn points places 3; a count of 2 with 3 points places 2.
  int placed = std::min(count, room);
  if (placed < count)
    dl::Log::write(std::string(p.label) + " capped at " + std::to_string(placed) + ": too few spawn points");
  for (int i = 0; i < placed; ++i) {
    int pose = DrawFreePose(p);
    dl::Object* animal = SpawnOn(p, pose);
    if (p.namesInstances && animal) dl::Log::write("animal instance: " + animal->name);
    // Recorded even when SpawnOn returned null, so used and spawned stay the same length and the
    // next draw avoids this point.
    used.push_back(pose);
    spawned.emplace_back(animal);
  }
}

// Draws again until it hits an unused index: with 3 points and 0 and 2 taken, it repeats until it
// gets 1. The caller must ensure that a free point exists, which Place does by capping the number
// of animals.
int AnimalsHandler::DrawFreePose(const Placement& p) {
  const std::vector<int>& used = this->*p.used;
  int count = static_cast<int>((this->*p.poses).size());
  int pose = dl::Random::range(0, count);
  while (std::find(used.begin(), used.end(), pose) != used.end()) pose = dl::Random::range(0, count);
  return pose;
}

// The copy keeps the template's own local placement under the spawn point.
dl::Object* AnimalsHandler::SpawnOn(const Placement& p, int pose) {
  const ObjectList& templates = this->*p.templates;
  const dl::Ref<dl::Object>& model = templates[dl::Random::range(0, static_cast<int>(templates.size()))];
  dl::Object* point = (this->*p.poses)[pose].get();
  // An empty template or spawn point slot gives no animal, yet still uses up one of the count.
  if (!model || !point) return nullptr;
  return dl::Engine::current().instantiate(*model, point);
}

DL_COMPONENT(AnimalsHandler) {
  cls.field("harmfullAnimals", &AnimalsHandler::harmfullAnimals)
      .field("simpleAnimals", &AnimalsHandler::simpleAnimals)
      .field("harmfullPoses", &AnimalsHandler::harmfullPoses)
      .field("simplePoses", &AnimalsHandler::simplePoses)
      .field("harmfullPoses1", &AnimalsHandler::harmfullPoses1)
      .field("simplePoses1", &AnimalsHandler::simplePoses1)
      .field("noOfHarmfulAnimals", &AnimalsHandler::noOfHarmfulAnimals)
      .field("noOfSimpleAnimals", &AnimalsHandler::noOfSimpleAnimals)
      .field("noOfHarmfulAnimals1", &AnimalsHandler::noOfHarmfulAnimals1)
      .field("noOfSimpleAnimals1", &AnimalsHandler::noOfSimpleAnimals1)
      .field("harmfulPosesList", &AnimalsHandler::harmfulPosesList)
      .field("simplePosesList", &AnimalsHandler::simplePosesList)
      .field("harmfulPosesList1", &AnimalsHandler::harmfulPosesList1)
      .field("simplePosesList1", &AnimalsHandler::simplePosesList1)
      .field("animalsS", &AnimalsHandler::animalsS)
      .field("animalsH", &AnimalsHandler::animalsH)
      .field("animalsS1", &AnimalsHandler::animalsS1)
      .field("animalsH1", &AnimalsHandler::animalsH1)
      .op("SetAnimals", &AnimalsHandler::SetAnimals)
      .op("SetHarmfulAnimalPositions", &AnimalsHandler::SetHarmfulAnimalPositions)
      .op("SetSimpleAnimalPositions", &AnimalsHandler::SetSimpleAnimalPositions)
      .op("SetHarmfulAnimalPositions1", &AnimalsHandler::SetHarmfulAnimalPositions1)
      .op("SetSimpleAnimalPositions1", &AnimalsHandler::SetSimpleAnimalPositions1);
}
