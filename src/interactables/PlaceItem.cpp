/*
 * One component serves both sides of fitting a car part, with isPickable choosing the side. Using
 * the loose part shows its spot and passes the part to HandCarry; using the spot compares its id
 * with that of the part in the controller's hand and, on a match, fits it and empties the hand.
 * The two sides meet through the controller's itemInHand, so without a controller nothing is
 * fitted.
 */
#include "interactables/PlaceItem.h"

#include "core/GameController.h"
#include "core/References.h"
#include "core/SavedKeys.h"
#include "interactables/CarDoors.h"
#include "interactables/HandCarry.h"
#include "platform/Log.h"
#include "platform/Registration.h"
#include "platform/kits/Highlight.h"
#include "platform/physics/Collider.h"
#include "platform/render/MeshRenderer.h"

void PlaceItem::onEnable() { dl::Log::write("Enab........"); }

void PlaceItem::start() { size = object().localScale(); }

void PlaceItem::PickUpItem() {
  if (isPickable) {
    if (itemPlace) itemPlace->setActive(true);
    ItemPicked();
  } else if (HandHoldsMyPart()) {
    InstallHeldPart();
  }
}

// With id 3, only a held PlaceItem whose id is 3 matches; no controller, an empty hand or a held
// object of another kind gives false.
bool PlaceItem::HandHoldsMyPart() const {
  GameController* gc = GameController::Instance();
  dl::Object* held = gc ? gc->itemInHand.get() : nullptr;
  auto* part = held ? held->getComponent<PlaceItem>() : nullptr;
  return part && part->id == id;
}

void PlaceItem::InstallHeldPart() {
  object().tag = "Untagged";
  MakeCarDoorUsable();
  if (auto* highlight = object().getComponent<dl::Highlight>()) highlight->SwitchOff();
  if (auto* collider = object().getComponent<dl::Collider>()) collider->setEnabled(false);
  GameController* gc = GameController::Instance();
  if (!gc) return;
  // The held part's colour is copied here, so this must come before the hand is emptied below.
  if (gc->itemInHand) ShowFittedPart(*gc->itemInHand);
  if (Keys::istTimeStart.get() == 0) gc->CheckForCarAssemble();
  gc->DropDisableObjectFromHand();
  gc->SelectDevices(-1);  // the part leaves the hand on screen as it leaves the game
}

void PlaceItem::ShowFittedPart(const dl::Object& part) {
  // A spot without a renderer shows nothing but still plays its sound.
  if (auto* spot = object().getComponent<dl::MeshRenderer>()) {
    if (const auto* look = part.getComponent<dl::MeshRenderer>()) spot->color = look->color;
    spot->setEnabled(true);
    spot->flash({2.5f, 2.5f, 2.5f, 1}, 0.5f);
  }
  if (fitSound) fitSound->play();
}

// A fitted door part turns its door into one that opens and closes.
void PlaceItem::MakeCarDoorUsable() {
  // Only the direct parent is tried as the door; a spot whose parent has no CarDoors changes
  // nothing here.
  dl::Object* door = object().parent();
  auto* carDoor = door ? door->getComponent<CarDoors>() : nullptr;
  if (!carDoor) return;
  door->tag = "Usable";
  if (auto* collider = door->getComponent<dl::Collider>()) collider->setEnabled(true);
  carDoor->PanelFitted();
}

void PlaceItem::ItemPicked() {
  if (!HandCarry::HandIsFull()) HandCarry::TakeIntoHand(object(), positionInHand.get(), id);
}

void PlaceItem::DropItem(bool isPlaced) {
  HandCarry::ReleaseIntoWorld(*this, size);
  // A part put down unfitted hides its spot again, while isPlaced leaves the spot as it is.
  if (!isPlaced && itemPlace) itemPlace->setActive(false);
  if (References* r = References::Instance(); r && r->dropBtn) r->dropBtn->setActive(false);
}

DL_COMPONENT(PlaceItem) {
  cls.field("id", &PlaceItem::id)
      .field("itemName", &PlaceItem::itemName)
      .field("positionInHand", &PlaceItem::positionInHand)
      .field("itemPlace", &PlaceItem::itemPlace)
      .field("isPickable", &PlaceItem::isPickable)
      .field("size", &PlaceItem::size)
      .field("fitSound", &PlaceItem::fitSound)
      .op("PickUpItem", &PlaceItem::PickUpItem)
      .op("ItemPicked", &PlaceItem::ItemPicked)
      .op("DropItem", &PlaceItem::DropItem);
}
