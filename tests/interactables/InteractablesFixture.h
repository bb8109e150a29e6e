#pragma once
// A small gameplay scene for the things the player acts on: the controller and the
// registry, the player's hand, the HUD slots they write, the inventory screen and
// one of each interactable, all within reach of the origin.
#include <string>

#include "core/GameController.h"
#include "core/References.h"
#include "platform/EngineFixture.h"

namespace dl::test {

class InteractablesTest : public EngineTest {
 protected:
  /// Loads the scene with the given "IstTimeStart" and cash and runs its first frame.
  void startScene(int istTimeStart = 1, int cash = 500);

  GameController& gc() { return *GameController::Instance(); }
  References& refs() { return *References::Instance(); }
  bool active(const std::string& path) { return find(path)->activeInHierarchy(); }
  int cash();
  void setCash(int cash);
  /// Runs fixed steps' worth of frames for `seconds` of game time.
  void wait(float seconds) { runFrames(static_cast<int>(seconds * 50.0f + 0.5f), 0.02f); }
};

}  // namespace dl::test
