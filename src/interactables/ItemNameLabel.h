#pragma once
// The item-name label under the cross-hair: the first-person kit tells it every
// frame what is aimed at, and it names the thing the player could use (or strike).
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

 private:
  static void Show(const dl::ReticleState& state);
  static void TintCrossHair(const References& r);
};
