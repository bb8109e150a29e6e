/*
 * Writes one record per call, led by the owning object's name, and registers the operations under
 * the names by which scene data calls them.
 */
#include "platform/ui/ProbeReceiver.h"

#include "platform/EngineFixture.h"
#include "platform/Registration.h"

namespace dl::test {

void ProbeReceiver::Tap() { record(object().name + ":Tap"); }
void ProbeReceiver::TakeNumber(int n) { record(object().name + ":TakeNumber(" + std::to_string(n) + ")"); }
void ProbeReceiver::TakeText(std::string s) { record(object().name + ":TakeText(" + s + ")"); }
void ProbeReceiver::Deactivate() {
  // Recorded first, so the entry stands ahead of anything that switching the object off sets
  // going.
  record(object().name + ":Deactivate");
  object().setActive(false);
}

DL_COMPONENT(ProbeReceiver) {
  cls.op("Tap", &ProbeReceiver::Tap)
      .op("TakeNumber", &ProbeReceiver::TakeNumber)
      .op("TakeText", &ProbeReceiver::TakeText)
      .op("Deactivate", &ProbeReceiver::Deactivate);
}

}  // namespace dl::test
