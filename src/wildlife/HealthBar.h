#pragma once
// The player's health as a bar of eleven steps; below 10 points it plays the
// object's low-health animation. It redraws only when the value changes.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/ui/Image.h"

class HealthBar : public dl::Component {
 public:
  static constexpr float kNeverDrawn = -512;

  float healthGui = 0;
  float oldHealthGui = kNeverDrawn;
  dl::Ref<dl::Image> img;

  /// The player's hit points, as the first-person kit reports them.
  void SetHealth(float hitPoints) { healthGui = hitPoints; }
  /// Tenths of full health, rounded up: 0 for none, 1 up to 10 points, 10 above 90.
  static int BandOf(float hitPoints);
  /// The bar's fill for a number of hit points.
  static float FillFor(float hitPoints);

  void start() override;
  void update() override;

 private:
  void Redraw();
};
