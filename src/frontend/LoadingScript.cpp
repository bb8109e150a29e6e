#include "frontend/LoadingScript.h"

#include "frontend/LoadingScreenSettings.h"
#include "platform/Random.h"
#include "platform/Registration.h"

namespace {
template <typename T>
void hide(const dl::Ref<T>& widget) {
  if (widget) widget->object().setActive(false);
}
}  // namespace

void LoadingScript::start() {
  brambleSettings = BrambleSettings::Load();
  ShowPictures();
  // The scene that asked may have paused the game; the bar runs at normal speed.
  dl::Time::setTimeScale(1);
  if (loadingBar) loadingBar->setFillAmount(0);
  ShowHint();
  startRoutine(LoadAsyncLevel());
}

// An image with no picture would draw a flat box: without its title the screen
// shows none, and without its background a plain dark one, so the scene below
// never shows through.
void LoadingScript::ShowPictures() {
  if (backgroundImage) {
    backgroundImage->sprite = brambleSettings.Loading_Screen_Background_Sprite;
    if (!backgroundImage->sprite) backgroundImage->color = kPlainBackground;
  }
  if (titleImage) {
    titleImage->sprite = brambleSettings.Loading_Screent_Title_Sprite;
    if (!titleImage->sprite) hide(titleImage);
  }
}

// With no hint in the settings the line stays empty.
void LoadingScript::ShowHint() {
  const auto& hints = brambleSettings.Loading_Hint_Texts;
  if (!hintText || hints.empty()) return;
  hintText->text = hints[dl::Random::range(0, static_cast<int>(hints.size()))];
}

void LoadingScript::AdvanceBar(float dt) {
  hintTimer += dt;
  if (hintTimer > kHintSeconds) {
    hintTimer = 0;
    ShowHint();
  }
  timer += dt;
  if (loadingBar) loadingBar->setFillAmount(timer / kBarSeconds);
  if (percentText) percentText->text = std::to_string(static_cast<int>(timer / kBarSeconds * 100)) + "%";
}

void LoadingScript::Activate(dl::AsyncLoad& load) {
  if (LoadingScreenSettings::loadingCallback) {
    LoadingScriptDelegate callback = std::move(LoadingScreenSettings::loadingCallback);
    LoadingScreenSettings::loadingCallback = nullptr;
    callback();
  }
  hide(percentText);
  hide(loadingBar);
  hide(hintText);
  hide(loadingBarBG);
  load.allowSceneActivation = true;
}

// One pass a frame, so every frame's duration counts once towards the ten seconds.
dl::Routine LoadingScript::LoadAsyncLevel() {
  std::shared_ptr<dl::AsyncLoad> load = dl::Engine::current().loadSceneAsync(LoadingScreenSettings::sceneNumber);
  load->allowSceneActivation = false;
  while (timer < kBarSeconds) {
    AdvanceBar(dl::Time::deltaTime());
    co_await dl::WaitFrame{};
  }
  while (!load->isDone) {
    if (load->progress >= 0.9f) Activate(*load);
    co_await dl::WaitFrame{};
  }
  // Reached only by a screen that outlived the scene change (one made where no
  // scene was current); it has nothing left to show.
  dl::Engine::current().destroy(&object());
}

DL_COMPONENT(LoadingScript) {
  cls.field("loadingBar", &LoadingScript::loadingBar)
      .field("loadingBarBG", &LoadingScript::loadingBarBG)
      .field("backgroundImage", &LoadingScript::backgroundImage)
      .field("titleImage", &LoadingScript::titleImage)
      .field("hintText", &LoadingScript::hintText)
      .field("percentText", &LoadingScript::percentText)
      .field("timer", &LoadingScript::timer)
      .field("hintTimer", &LoadingScript::hintTimer);
}
