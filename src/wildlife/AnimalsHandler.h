#pragma once
// Spawns each road section's animals on random spawn points: harmful ones (lions)
// and simple ones (deer), never two of a kind on one point. The handler owns what
// it spawns and destroys a set's animals when that set is placed again.
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Object.h"

class AnimalsHandler : public dl::Component {
 public:
  using ObjectList = std::vector<dl::Ref<dl::Object>>;

  static inline AnimalsHandler* instance = nullptr;

  ObjectList harmfullAnimals, simpleAnimals;
  ObjectList harmfullPoses, simplePoses, harmfullPoses1, simplePoses1;
  int noOfHarmfulAnimals = 0, noOfSimpleAnimals = 0, noOfHarmfulAnimals1 = 0, noOfSimpleAnimals1 = 0;
  std::vector<int> harmfulPosesList, simplePosesList, harmfulPosesList1, simplePosesList1;
  ObjectList animalsS, animalsH, animalsS1, animalsH1;

  void awake() override { instance = this; }
  void start() override;
  void onDestroy() override;

  /// 0 places the second set (section 1 moved ahead); any other id the first.
  void SetAnimals(int id);
  void SetHarmfulAnimalPositions();
  void SetSimpleAnimalPositions();
  void SetHarmfulAnimalPositions1();
  void SetSimpleAnimalPositions1();

  /// Where one kind of one set keeps its templates, spawn points and lists.
  struct Placement;

 private:
  void Place(const Placement& p);
  dl::Object* SpawnOn(const Placement& p, int pose);
  int DrawFreePose(const Placement& p);
};
