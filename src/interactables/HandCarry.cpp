/*
 * Moves an item's object between the world and the hand. TakeIntoHand strips its physics, resets
 * its placement and fills the hand slot; ReleaseIntoWorld restores scale, collider and layer and
 * adds a temporary body. Releasing touches neither the hand slot nor the drop button.
 */
#include "interactables/HandCarry.h"

#include "core/GameController.h"
#include "core/References.h"
#include "platform/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"

namespace {

void enableCollider(dl::Object& object, bool on) {
  if (auto* collider = object.getComponent<dl::Collider>()) collider->setEnabled(on);
}

// The routine belongs to the item's component, so taking the item up again
// (which deactivates it) ends the wait and leaves a later body alone.
dl::Routine RemoveBodyLater(dl::Ref<dl::Rigidbody> body) {
  co_await dl::WaitSeconds{HandCarry::kSettleSeconds};
  if (body) dl::Engine::current().destroy(body.get());
}

}  // namespace

bool HandCarry::HandIsFull() {
  GameController* gc = GameController::Instance();
  // Without a GameController the hand counts as empty.
  return gc && gc->itemInHand;
}

void HandCarry::SetLayerWithChildren(dl::Object& object, int layer) {
  object.layer = layer;
  // Direct children get the layer too; deeper descendants keep their own.
  for (size_t i = 0; i < object.childCount(); ++i) object.child(i)->layer = layer;
}

void HandCarry::TakeIntoHand(dl::Object& item, dl::Object* anchor, int device) {
  item.setActive(false);
  // A body left from a recent drop would otherwise go on moving the item while it hangs in the
  // hand.
  if (auto* body = item.getComponent<dl::Rigidbody>()) dl::Engine::current().destroy(body);
  enableCollider(item, false);
  item.setParent(anchor, false);
  item.setLocalPosition({0, 0, 0});
  item.setLocalEulerAngles({0, 0, 0});
  item.setLocalScale({1, 1, 1});
  SetLayerWithChildren(item, kCarriedLayer);
  item.setActive(true);
  if (GameController* gc = GameController::Instance()) {
    gc->itemInHand = &item;
    gc->SelectDevices(device);
  }
  if (References* r = References::Instance(); r && r->dropBtn) r->dropBtn->setActive(true);
}

void HandCarry::ReleaseIntoWorld(dl::Component& owner, dl::Vec3 size) {
  dl::Object& item = owner.object();
  item.setParent(nullptr);
  // Needed because TakeIntoHand forced the scale to one.
  item.setLocalScale(size);
  enableCollider(item, true);
  auto* body = item.addComponent<dl::Rigidbody>();
  SetLayerWithChildren(item, kWorldLayer);
  owner.startRoutine(RemoveBodyLater(body));
}
