/*
 * Polls the tutorials in update, but only between IntroEnded and the first check that finds none
 * open, so onDone runs once per ended intro.
 */
#include "guidance/TutorialGate.h"

#include "platform/Registration.h"

void TutorialGate::update() {
  if (!waiting_ || AnyShown()) return;
  waiting_ = false;
  dl::Binding::callAll(onDone);
}

void TutorialGate::IntroEnded() {
  waiting_ = true;
  // Checks at once: with no tutorial open, onDone runs within this call.
  update();
}

void TutorialGate::ShowAgain() {
  for (auto& t : tutorials)
    if (t) t->setActive(true);
}

bool TutorialGate::AnyShown() const {
  for (auto& t : tutorials)
    if (t && t->activeSelf()) return true;
  return false;
}

DL_COMPONENT(TutorialGate) {
  cls.field("tutorials", &TutorialGate::tutorials)
      .field("onDone", &TutorialGate::onDone)
      .op("IntroEnded", &TutorialGate::IntroEnded)
      .op("ShowAgain", &TutorialGate::ShowAgain);
}
