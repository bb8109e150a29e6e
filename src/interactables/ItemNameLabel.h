#pragma once
// The item-name label under the cross-hair: the first-person kit tells it every
// frame what is aimed at, and it names the thing the player could use (or strike),
// in grey when it lies beyond reach, with "Come closer" when the use was pressed at it.
#include <optional>
#include <string>

#include "platform/Component.h"
#include "platform/fps/FirstPersonController.h"

class References;

class ItemNameLabel : public dl::Component {
 public:
  void start() override;
  void onDestroy() override;

  /// The label's new text for what is aimed at, or nothing when it keeps its text.
  static std::optional<std::string> LabelFor(const dl::ReticleState& state);

  static constexpr const char* kComeCloser = "<b><color=#ffd24a>Come closer</color></b>";
  static constexpr dl::Color kInReachColour{1, 1, 1, 1};
  static constexpr dl::Color kOutOfReachColour{0.78f, 0.78f, 0.78f, 1};

 private:
  static const std::string* UsableName(dl::Object& target, const dl::Object* rayHit);
  static std::optional<std::string> OutOfReachLabel(dl::Object& far, bool usedTooFar);
  static void Show(const dl::ReticleState& state);
  static void TintCrossHair(const References& r);
};
