#pragma once
// A car part of the starter car: the loose part the player carries (isPickable) and
// the spot on the car where it is installed; a part and its spot share an id. A spot
// waiting for its part shows only its glow (its Highlight): the fit shows the part
// there in the part's colours, lit up for a moment, and plays `fitSound`.
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Object.h"
#include "platform/audio/AudioSource.h"

class PlaceItem : public dl::Component {
 public:
  int id = 0;
  std::string itemName;
  dl::Ref<dl::Object> positionInHand;
  dl::Ref<dl::Object> itemPlace;
  bool isPickable = false;
  dl::Vec3 size{1, 1, 1};
  /// On a spot: heard when its part is fitted.
  dl::Ref<dl::AudioSource> fitSound;

  void onEnable() override;
  void start() override;

  void PickUpItem();
  void ItemPicked();
  void DropItem(bool isPlaced);

 private:
  bool HandHoldsMyPart() const;
  void InstallHeldPart();
  void MakeCarDoorUsable();
  void ShowFittedPart(const dl::Object& part);
};
