#pragma once
// Puts the car back on the road. After a fall out of the world it goes on the road
// a little behind where it last had its wheels on the ground, upright, at rest and
// facing along the road the way it was going; the player can ask for the same
// (PutBackOnWheels: a key, a pad button and the HUD's button) once the car lies on
// its side or nose, or has stood stuck for a few seconds. The road of each section
// runs from the section's origin to its direction point (the registry's
// `enviroments` and `directionPoint`).
#include <optional>

#include "platform/Math.h"
#include "platform/physics/FallRescue.h"

class CarRescue : public dl::RescuePlace {
 public:
  /// Metres back along the road from where the car last stood.
  float backAlongRoad = 8;
  /// Seconds the car must have stood still before the player may put it back upright.
  float stuckSeconds = 3;

  void fixedUpdate() override;
  void originShifted(dl::Vec3 by) override { lastOnGround_ -= by; }
  std::optional<dl::RescuePose> placeAfterFall() override;

  void PutBackOnWheels();
  /// Lying over, or stood still for `stuckSeconds`.
  bool NeedsPuttingBack() const;

 private:
  std::optional<dl::RescuePose> roadBehind(dl::Vec3 from, dl::Vec3 heading) const;
  void placeAt(const dl::RescuePose& pose);

  dl::Vec3 lastOnGround_, lastHeading_{0, 0, 1};
  bool seenOnGround_ = false;
  float stillFor_ = 0;
};
