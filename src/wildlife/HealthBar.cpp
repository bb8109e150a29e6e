/*
 * Shows hit points as a stepped image fill. SetHealth merely stores a number; the next update
 * notices the difference and lets Redraw set the fill and the animator.
 */
#include "wildlife/HealthBar.h"

#include <algorithm>
#include <cmath>

#include "platform/Object.h"
#include "platform/Registration.h"
#include "platform/animation/Animator.h"

int HealthBar::BandOf(float hitPoints) {
  // Written as a negation so that NaN also lands in band 0.
  if (!(hitPoints > 0)) return 0;
  // 41 points give ceil(4.1) = 5, a fill of 0.5; 250 is capped at 10.
  return std::min(static_cast<int>(std::ceil(hitPoints / 10)), 10);
}

float HealthBar::FillFor(float hitPoints) { return static_cast<float>(BandOf(hitPoints)) / 10; }

void HealthBar::start() {
  dl::Object* first = object().child(0);
  img = first ? first->getComponent<dl::Image>() : nullptr;
  // Makes the first update draw even a health of 0.
  oldHealthGui = kNeverDrawn;
}

void HealthBar::update() {
  if (healthGui != oldHealthGui) Redraw();
}

// Only the two lowest bands touch the animator, so healing from 5 straight to 50
// leaves the warning running.
void HealthBar::Redraw() {
  int band = BandOf(healthGui);
  if (img) img->setFillAmount(FillFor(healthGui));
  auto* animator = object().getComponent<dl::Animator>();
  if (animator && (band == 1 || band == 2)) animator->setEnabled(band == 1);
  oldHealthGui = healthGui;
}

DL_COMPONENT(HealthBar) {
  cls.field("healthGui", &HealthBar::healthGui)
      .field("oldHealthGui", &HealthBar::oldHealthGui)
      .field("img", &HealthBar::img)
      .op("SetHealth", &HealthBar::SetHealth);
}
