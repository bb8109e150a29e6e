#include "frontend/LevelSelectionHandel.h"

#include <cstdint>

#include "core/SavedKeys.h"
#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace {

void playSoundOf(dl::Object* o) {
  if (!o) return;
  if (auto* source = o->getComponent<dl::AudioSource>()) source->play();
}

void makePressable(dl::Object& level) {
  if (auto* button = level.getComponent<dl::Button>()) button->interactable = true;
}

}  // namespace

// Below 4 the subtraction wraps to a huge unsigned value and fails the test: 3 gives 4294967295,
// so scene 1. Level 4 gives 0 and 10 gives 6, so scene 2; 11 gives 7, so scene 1.
int LevelSelectionHandel::SceneForLevel(int level) { return static_cast<std::uint32_t>(level) - 4u < 7u ? 2 : 1; }

void LevelSelectionHandel::start() {
  int flag = Keys::showLevelSelection.get();
  currentLevel = Keys::unlockLevel.get();
  dl::Log::write("currentLevel " + std::to_string(currentLevel));
  dl::Log::write(std::to_string(flag));
  ExplainLocked();
  if (flag == 1) {
    UnlockAfterLevelDone();
    if (screen) screen->setActive(true);  // the next level is chosen here, so show it
  } else {
    LevelUnlock();
  }
}

// Back from a finished level. The count is the levels earned; the levels open are
// those of the ordinary road: the first, and the one just earned.
void LevelSelectionHandel::UnlockAfterLevelDone() {
  dl::Log::write("level " + std::to_string(Keys::unlockLevel.get()));
  OpenUnlocked();
  Keys::showLevelSelection.set(0);
}

// The ordinary road: one button more than the count (the first level is always open).
void LevelSelectionHandel::LevelUnlock() {
  dl::Log::write("unlock fun");
  currentLevel = Keys::unlockLevel.get();
  dl::Log::write(std::to_string(currentLevel));
  OpenUnlocked();
}

// Every open button shows its level's picture, so a padlock is only ever drawn on
// a button that cannot be pressed. The stored count may run past the buttons;
// those are skipped.
void LevelSelectionHandel::OpenUnlocked() {
  for (int i = 0; i <= Keys::unlockLevel.get() && i < static_cast<int>(levels.size()); ++i) LevelUnlock(i);
}

// A press on a locked level's button says what opens it.
void LevelSelectionHandel::ExplainLocked() {
  for (int i = 0; i < static_cast<int>(levels.size()); ++i)
    if (auto* button = levels[i] ? levels[i]->getComponent<dl::Button>() : nullptr)
      button->onRefused = {dl::Binding{dl::Ref<dl::Object>(&object()), "ShowLockedMessage", i}};
}

std::string LevelSelectionHandel::LockedText(int level) {
  if (level <= 0) return "";
  return "Level " + std::to_string(level + 1) + " is locked: finish all four tasks of level " + std::to_string(level) +
         " to open it.";
}

void LevelSelectionHandel::ShowLockedMessage(int a) {
  playSoundOf(soundManager.get());
  if (!lockedMessage) return;
  lockedMessage->text = LockedText(a);
  lockedMessage->object().setActive(true);
}

void LevelSelectionHandel::LevelUnlock(int levelId) {
  if (levelId < 0 || levelId >= static_cast<int>(levels.size()) || !levels[levelId]) return;
  makePressable(*levels[levelId]);
  if (levelId >= static_cast<int>(levelsActiveSprite.size())) return;
  if (auto* image = levels[levelId]->getComponent<dl::Image>()) image->sprite = levelsActiveSprite[levelId];
}

void LevelSelectionHandel::OpenBrifPanel(int a) {
  playSoundOf(soundManager.get());
  if (a >= 0 && a < static_cast<int>(brifPanels.size()) && brifPanels[a]) brifPanels[a]->setActive(true);
}

void LevelSelectionHandel::LoadLevel(int a) {
  // Saved at once, whereas the currentLevel key is written only after the wait in LoadLevels.
  Keys::levelPlayed.set(a);
  playSoundOf(&object());
  if (bar) bar->setActive(true);
  startRoutine(LoadLevels(a));
}

dl::Routine LevelSelectionHandel::LoadLevels(int a) {
  co_await dl::WaitSeconds{2};
  currentLevel = a;
  Keys::currentLevel.set(a);
  dl::Engine::current().loadScene(SceneForLevel(a));
}

DL_COMPONENT(LevelSelectionHandel) {
  cls.field("levels", &LevelSelectionHandel::levels)
      .field("levelsActiveSprite", &LevelSelectionHandel::levelsActiveSprite)
      .field("currentLevel", &LevelSelectionHandel::currentLevel)
      .field("brifPanels", &LevelSelectionHandel::brifPanels)
      .field("soundManager", &LevelSelectionHandel::soundManager)
      .field("bar", &LevelSelectionHandel::bar)
      .field("screen", &LevelSelectionHandel::screen)
      .field("lockedMessage", &LevelSelectionHandel::lockedMessage)
      .op("ShowLockedMessage", &LevelSelectionHandel::ShowLockedMessage)
      .op("OpenBrifPanel", &LevelSelectionHandel::OpenBrifPanel)
      .op("LoadLevel", &LevelSelectionHandel::LoadLevel)
      .op("LevelUnlock", static_cast<void (LevelSelectionHandel::*)()>(&LevelSelectionHandel::LevelUnlock))
      .op("LevelUnlock", static_cast<void (LevelSelectionHandel::*)(int)>(&LevelSelectionHandel::LevelUnlock));
}
