/*
 * Passes a scene request to the loading screen through the static LoadingScreenSettings, then
 * creates that screen, which does the loading itself.
 */
#include "frontend/LoadSceneManager.h"

#include "platform/Engine.h"
#include "platform/Registration.h"
#include "services/SharedService.h"

LoadSceneManager* LoadSceneManager::SharedInstance() {
  if (!sharedInstance) sharedInstance = makeService<LoadSceneManager>("LoadSceneManager", Lifetime::Run);
  return sharedInstance.get();
}

void LoadSceneManager::LoadScene(int SceneNumber) {
  // Must be set before the screen exists, since its loading routine reads the number when it
  // begins.
  LoadingScreenSettings::sceneNumber = SceneNumber;
  ShowLoadingScreen();
}

void LoadSceneManager::LoadScene(int SceneNumber, LoadingScriptDelegate callback) {
  LoadingScreenSettings::loadingCallback = std::move(callback);
  LoadScene(SceneNumber);
}

void LoadSceneManager::ShowLoadingScreen() {
  dl::Engine& engine = dl::Engine::current();
  // Without the template no screen appears and no load starts.
  if (dl::Object* screen = engine.resources().loadTemplate("LoadingCanvas")) engine.instantiate(*screen);
}

DL_COMPONENT(LoadSceneManager) {
  cls.op("LoadScene", static_cast<void (LoadSceneManager::*)(int)>(&LoadSceneManager::LoadScene));
}
