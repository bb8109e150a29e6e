#pragma once
// Keeps the world near the origin, however far the player goes. Positions are single
// precision: 100 km out they lie about 8 mm apart, and a car or a view moving there
// shakes by as much. So whenever the view (the first camera that draws) has gone
// more than kReach across from the origin, every loaded object is moved back by a
// whole number of kStep along x and z, and the engine's systems and every component
// hear of it through originShifted. kStep is a multiple of the spacing of every
// position within reach, so the move loses nothing where the player is.
//
// The world's own coordinates (where the scene files put things, what scripts,
// replays and the game's logs speak of) are the scene's plus offset(): toWorld and
// fromWorld turn one into the other. A scene loaded anew starts at offset 0.
#include <vector>

#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace dl {

class Camera;

/// A place in the world's own coordinates, precise at any distance.
struct WorldPlace {
  double x = 0, y = 0, z = 0;
};

class WorldOrigin : public EngineSystem {
 public:
  /// How far across (along x or z) the view may go before the world is moved back.
  static constexpr float kReach = 2048;
  /// The world moves back by whole multiples of this.
  static constexpr float kStep = 1024;

  void frame(float dt) override;
  void sceneUnloading(Scene& scene) override;

  /// Moves every loaded object back by `by` (x and z whole multiples of kStep) and
  /// tells the systems and components.
  void shift(Vec3 by);
  /// How far the loaded world has been moved back in all.
  WorldPlace offset() const { return offset_; }

  /// From here on the world moves back only by what shiftOnNextFrame hands over: a
  /// replay moves it on the frames its recording did (each move is recorded).
  void followRecording() { followsRecording_ = true; }
  void shiftOnNextFrame(Vec3 by) { queued_.push_back(by); }

  /// Where a place of the loaded scenes lies in the world's own coordinates.
  static WorldPlace toWorld(Vec3 scenePlace);
  /// Where a place given in the world's own coordinates lies in the loaded scenes.
  static Vec3 fromWorld(WorldPlace worldPlace);
  static Vec3 fromWorld(Vec3 worldPlace) { return fromWorld(WorldPlace{worldPlace.x, worldPlace.y, worldPlace.z}); }

 private:
  /// The first camera that draws, found again once it no longer does.
  const Camera* view();

  WorldPlace offset_;
  Ref<Camera> view_;
  bool followsRecording_ = false;
  std::vector<Vec3> queued_;
};

}  // namespace dl
