/*
 * Redraws the speed text on its own object each frame, from the car's drive component.
 */
#include "core/Speedometer.h"

#include <cmath>

#include "platform/Registration.h"
#include "platform/physics/VehicleController.h"
#include "platform/ui/Text.h"

namespace {
constexpr float kKmhPerMetrePerSecond = 3.6f;
}  // namespace

std::string Speedometer::Reading(float metresPerSecond) {
  // The sign goes before rounding, so reversing at -10 m/s reads 36 km/h.
  long kmh = std::lround(std::fabs(metresPerSecond) * kKmhPerMetrePerSecond);
  return std::to_string(kmh) + " km/h";
}

void Speedometer::update() {
  auto* text = object().getComponent<dl::Text>();
  if (!text) return;
  auto* drive = car ? car->getComponent<dl::VehicleController>() : nullptr;
  // Testing the drive first keeps an unset car from being dereferenced.
  bool driving = drive && car->activeInHierarchy();
  text->text = driving ? Reading(drive->speed()) : "";
}

DL_COMPONENT(Speedometer) { cls.field("car", &Speedometer::car); }
