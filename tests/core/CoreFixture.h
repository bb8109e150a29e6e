#pragma once
// A small gameplay scene around the controller: the registry, the HUD texts, gauges
// and panels it writes, the player's hands, the two cars, one can, a water-bottle
// template, a vending machine and a car part with its spot. Click sounds are
// counted through a recording audio backend.
#include <map>
#include <string>

#include "core/GameController.h"
#include "core/References.h"
#include "platform/EngineFixture.h"
#include "platform/audio/AudioBackend.h"
#include "platform/audio/AudioSource.h"

namespace dl::test {

/// Counts the clips started on each source, by the source's object path.
class RecordingAudio : public AudioBackend {
 public:
  std::map<std::string, int> plays;
  void play(const AudioSource& source, const AudioClip&, bool) override { ++plays[source.object().path()]; }
  void stop(const AudioSource&) override {}
};

class CoreTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  /// Loads the scene with the given "IstTimeStart" and runs its first frame.
  void startScene(int istTimeStart = 1);

  GameController& gc() { return *GameController::Instance(); }
  References& refs() { return *References::Instance(); }
  int clicks() { return audio.plays["/Game"]; }
  int cash();
  void setCash(int cash);
  /// Fills all three gauges.
  void fillTanks(float level);

  RecordingAudio audio;
};

}  // namespace dl::test
