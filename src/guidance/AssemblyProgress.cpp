/*
 * Recounts places and gauges from the scene every frame and keeps no tally of its own, so the line
 * follows each fit or fill without being told.
 */
#include "guidance/AssemblyProgress.h"

#include "core/SavedKeys.h"
#include "platform/Registration.h"

std::string AssemblyProgress::Count(int parts, int partsInAll, int tanks, int tanksInAll) {
  return "Parts " + std::to_string(parts) + "/" + std::to_string(partsInAll) + " \u00b7 tanks " +
         std::to_string(tanks) + "/" + std::to_string(tanksInAll);
}

void AssemblyProgress::start() { update(); }

// A fitted place is inert: the fit takes its "Usable" tag.
int AssemblyProgress::FittedParts() const {
  int n = 0;
  for (auto& p : places)
    if (p && p->tag != "Usable") ++n;
  return n;
}

// Any level above zero counts, so a tank at 0.2 is filled; one drained back to 0 drops out again.
int AssemblyProgress::FilledTanks() const {
  int n = 0;
  for (auto& g : gauges)
    if (g && g->fillAmount.value() > 0) ++n;
  return n;
}

void AssemblyProgress::update() {
  int parts = FittedParts(), tanks = FilledTanks();
  int partsInAll = static_cast<int>(places.size()), tanksInAll = static_cast<int>(gauges.size());
  // Both counts must be complete to end the display: 13/13 parts with 2/3 tanks still shows the
  // line.
  bool building = Keys::istTimeStart.get() == 0 && (parts < partsInAll || tanks < tanksInAll);
  if (!text) return;
  text->object().setActive(building);
  if (building) text->text = Count(parts, partsInAll, tanks, tanksInAll);
}

DL_COMPONENT(AssemblyProgress) {
  cls.field("places", &AssemblyProgress::places).field("gauges", &AssemblyProgress::gauges).field("text", &AssemblyProgress::text);
}
