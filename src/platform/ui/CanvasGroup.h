#pragma once
// Opacity and interactivity for a whole subtree of widgets: panels fade by alpha,
// and a group that is not interactable makes every button and field inside it
// unpressable. Groups nest: alphas multiply, and any group that refuses wins.
// A disabled group has no effect. A group `hiddenUnderPanels` is not drawn while a
// panel that waits for a click is open (the aim label would show through its dimmer).
#include "platform/Component.h"
#include "platform/FieldTypes.h"

namespace dl {

class CanvasGroup : public Component {
 public:
  UnitFloat alpha = 1;
  bool interactable = true;
  /// Off: pointer presses pass through the group's widgets to what lies below.
  bool blocksRaycasts = true;
  bool hiddenUnderPanels = false;

  /// The product of the alphas of the groups on the object and its ancestors.
  static float alphaOf(const Object& object);
  /// Whether every group on the object and its ancestors is interactable.
  static bool allowsInteraction(const Object& object);
  /// Whether every group on the object and its ancestors blocks raycasts.
  static bool blocksRaycastsAt(const Object& object);
  /// Whether any group on the object and its ancestors is hidden under panels.
  static bool hiddenUnderPanelsAt(const Object& object);
};

}  // namespace dl
