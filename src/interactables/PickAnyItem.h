#pragma once
// An ordinary carryable item: a can, a water bottle, the camp, shop goods, or the
// vending machine (number 100), which sells a bottle on about half of its uses.
#include <string>

#include <vector>

#include "platform/Component.h"
#include "platform/kits/Highlight.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"

class PickAnyItem : public dl::Component {
 public:
  static constexpr int kCopiedItem = 4;
  static constexpr int kVendingMachine = 100;
  static constexpr float kTrunkScale = 0.5f;

  std::string itemName;
  dl::Ref<dl::Object> positionInHand;
  /// (A can) the caps it is poured into: they glow while it is in the hand.
  std::vector<dl::Ref<dl::Highlight>> glowsAt;
  int number = 0;
  int price = 0;
  bool isInShop = false;
  dl::Vec3 size{1, 1, 1};

  void start() override;
  void onTriggerEnter(dl::Collider& other) override;
  void onTriggerExit(dl::Collider& other) override;
  void onCollisionEnter(dl::Collider& other) override;
  void onCollisionExit(dl::Collider& other) override;

  void PickUpItem();
  void ItemPicked();
  void DropItem();
  void Glow(bool on);

 private:
  bool PayForShopItem();
  void UseVendingMachine();
  void EnterTrunk(dl::Collider& other);
  void LeaveTrunk(dl::Collider& other);
};
