#pragma once
// What the scene-loading service hands to the next loading screen: the scene to
// load and, optionally, a callback run once just before that scene activates.
#include <functional>

using LoadingScriptDelegate = std::function<void()>;

struct LoadingScreenSettings {
  static inline int sceneNumber = 0;
  /// Emptied once it has run, so it runs once per load.
  static inline LoadingScriptDelegate loadingCallback;
};
