#pragma once
// The loading screen: the publisher's background and title pictures, a bar, a
// percentage and rotating hints. It loads LoadingScreenSettings::sceneNumber in
// the background, runs its bar for ten seconds however fast the scene loads, and
// then lets the new scene replace the old one, itself included.
#include <memory>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/Routine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/BrambleSettings.h"

class LoadingScript : public dl::Component {
 public:
  static constexpr float kBarSeconds = 10;
  static constexpr float kHintSeconds = 3;
  /// The background's colour when the settings give it no picture.
  static constexpr dl::Color kPlainBackground{0.1f, 0.08f, 0.06f, 1};

  BrambleSettings brambleSettings;
  dl::Ref<dl::Image> loadingBar;
  dl::Ref<dl::Image> loadingBarBG;
  dl::Ref<dl::Image> backgroundImage;
  dl::Ref<dl::Image> titleImage;
  dl::Ref<dl::Text> hintText;
  dl::Ref<dl::Text> percentText;
  float timer = 0;
  float hintTimer = 0;

  void start() override;
  dl::Routine LoadAsyncLevel();

 private:
  void ShowPictures();
  void ShowHint();
  void AdvanceBar(float dt);
  void Activate(dl::AsyncLoad& load);
};
