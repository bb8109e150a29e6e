#pragma once
// Scene changes that should look polished: puts the loading screen (a copy of
// the resource "LoadingCanvas") over the current scene and lets it load the new
// scene in the background. A shared instance that survives scene changes.
#include "frontend/LoadingScreenSettings.h"
#include "platform/Component.h"
#include "platform/Handle.h"

class LoadSceneManager : public dl::Component {
 public:
  static LoadSceneManager* SharedInstance();

  /// Leaves a callback set by an earlier request in place.
  void LoadScene(int SceneNumber);
  void LoadScene(int SceneNumber, LoadingScriptDelegate callback);

 private:
  static void ShowLoadingScreen();

  static inline dl::Ref<LoadSceneManager> sharedInstance;
};
