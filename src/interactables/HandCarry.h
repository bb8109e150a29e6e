#pragma once
// The one-item hand as both carryable kinds (ordinary items and car parts) use it:
// taking an item's scene object into the hand and letting it fall back into the
// world, where a short-lived physics body lets it settle before it goes still.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Object.h"

class HandCarry {
 public:
  static constexpr int kCarriedLayer = 8;
  static constexpr int kWorldLayer = 0;
  static constexpr float kSettleSeconds = 3;

  static bool HandIsFull();
  /// Moves `item` under `anchor` at scale one on the carried layer, registers it in
  /// the hand slot and shows hand model `device` and the drop button.
  static void TakeIntoHand(dl::Object& item, dl::Object* anchor, int device);
  /// Detaches `item` where the hand was, at scale `size`, collider on, with a body
  /// that `owner` removes once the item has had time to settle.
  static void ReleaseIntoWorld(dl::Component& owner, dl::Vec3 size);
  static void SetLayerWithChildren(dl::Object& object, int layer);
};
