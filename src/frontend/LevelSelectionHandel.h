#pragma once
// The level-selection screen of scene 0: one button per level, the unlocked ones
// pressable, a briefing panel per level, and the start of a level, which records
// the choice and after two seconds loads the scene that serves it (scene 2 for
// levels 4 to 10, scene 1 for every other number).
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/FieldTypes.h"
#include "platform/Handle.h"
#include "platform/Object.h"
#include "platform/Routine.h"
#include "platform/ui/Text.h"

class LevelSelectionHandel : public Singleton<LevelSelectionHandel> {
 public:
  std::vector<dl::Ref<dl::Object>> levels;  // each with a Button and an Image
  std::vector<const dl::Picture*> levelsActiveSprite;
  int currentLevel = 0;
  std::vector<dl::Ref<dl::Object>> brifPanels;
  dl::Ref<dl::Object> soundManager;
  dl::Ref<dl::Object> bar;
  /// Shown at once when the player comes back from a finished level.
  dl::Ref<dl::Object> screen;
  /// Where a press on a locked level says what opens it.
  dl::Ref<dl::Text> lockedMessage;

  /// What opens a locked level, as the screen says it.
  static std::string LockedText(int level);

  /// The scene that serves a level: one unsigned comparison takes 4..10 to scene 2.
  static int SceneForLevel(int level);

  void start() override;

  void OpenBrifPanel(int a);
  void LoadLevel(int a);
  dl::Routine LoadLevels(int a);
  void LevelUnlock();
  void LevelUnlock(int levelId);
  void ShowLockedMessage(int a);

 private:
  void UnlockAfterLevelDone();
  void OpenUnlocked();
  void ExplainLocked();
};
