/*
 * Maintains the object tree: ownership, which components are live, and cached world placement.
 * Components are live when their object and all its ancestors are active and the scene is loaded,
 * so activation, reparenting and adding each compare or test that state and pass changes down the
 * subtree. World values are computed on demand from the parent's and marked stale by any change
 * above or on the object.
 */
#include "platform/Object.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/Reflection.h"
#include "platform/Scene.h"

namespace dl {

Object::Object(std::string n) : name(std::move(n)) {}
Object::~Object() = default;

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

static bool isLive(const Object& o) { return o.scene() && o.scene()->loaded(); }

void Object::setActive(bool active) {
  if (active == activeSelf_) return;
  bool was = activeInHierarchy();
  activeSelf_ = active;
  // Under an inactive ancestor only the flag changes, since nothing in the hierarchy's effective
  // state did.
  if (isLive(*this) && was != activeInHierarchy()) propagateActive(!was);
}

// Components change state in order, then the children that are themselves active.
void Object::propagateActive(bool nowActive) {
  // Indices stay valid if a call adds a component and the vector reallocates.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component& c = *components_[i];
    if (nowActive) {
      Engine::current().componentWentLive(c);
    } else if (c.live_) {
      c.endLive();
    }
  }
  // A child switched off itself was not live before and is not now, so its whole subtree is
  // skipped.
  for (size_t i = 0; i < children_.size(); ++i)
    if (children_[i]->activeSelf_) children_[i]->propagateActive(nowActive);
}

void Object::attachTo(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->attachTo(scene);
}

std::unique_ptr<Object> Object::detach() {
  // A root without a scene has no owning list; the search in its own children fails and null is
  // returned. The detached object keeps its scene_ until attachTo() replaces it.
  auto& siblings = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& p) { return p.get() == this; });
  if (it == siblings.end()) return nullptr;
  std::unique_ptr<Object> self = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return self;
}

void Object::setParent(Object* newParent, bool keepWorld) {
  // Moving an object under its own descendant would make a cycle of owners cut off from the tree.
  if (newParent == parent_ || newParent == this || (newParent && newParent->isDescendantOf(this))) return;
  // Read before detach(), while the old parent still determines them.
  Vec3 pos = position();
  Quat rot = rotation();
  Vec3 scale = lossyScale();
  bool wasActive = activeInHierarchy();
  Scene* oldScene = scene_;
  std::unique_ptr<Object> self = detach();
  if (!self) return;
  Scene* newScene = newParent ? newParent->scene_ : oldScene;
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else if (newScene) {
    newScene->roots_.push_back(std::move(self));
  } else {
    self.release();  // an object without scene or parent is owned by its caller
  }
  attachTo(newScene);
  placedAnew();
  if (keepWorld) {
    setPosition(pos);
    setRotation(rot);
    Vec3 ps = newParent ? newParent->lossyScale() : Vec3{1, 1, 1};
    // Divides out the new parent's scale per axis: world 6 under a parent of 2 gives local 3. A
    // zero parent axis takes the world value undivided.
    localScale_ = {ps.x != 0 ? scale.x / ps.x : scale.x, ps.y != 0 ? scale.y / ps.y : scale.y,
                   ps.z != 0 ? scale.z / ps.z : scale.z};
  }
  if (Engine::exists()) Engine::current().liveSetChanged();  // its components moved in scene order
  bool nowActive = activeInHierarchy() && isLive(*this);
  if (wasActive != nowActive || (oldScene != newScene)) {
    // Components are told only when liveness really changes: a move between two loaded scenes that
    // stays active triggers neither call, while one from an unloaded scene to a loaded one
    // triggers the second.
    if (oldScene && oldScene->loaded() && wasActive && !nowActive) propagateActive(false);
    if (nowActive && (!wasActive || !(oldScene && oldScene->loaded()))) propagateActive(true);
  }
}

Object* Object::adoptChild(std::unique_ptr<Object> child) {
  Object* c = child.get();
  c->parent_ = this;
  children_.push_back(std::move(child));
  c->placedAnew();
  c->attachTo(scene_);
  if (isLive(*c) && c->activeInHierarchy()) c->propagateActive(true);
  return c;
}

// Empty parts are skipped, so "/A//B/" finds the same object as "A/B", and "" gives this object.
// Among children of the same name the first wins, with no return to try the others.
Object* Object::find(const std::string& path) const {
  const Object* o = this;
  size_t start = 0;
  while (o && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (!part.empty()) {
      const Object* next = nullptr;
      for (auto& c : o->children_)
        if (c->name == part) {
          next = c.get();
          break;
        }
      o = next;
    }
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Object*>(o);
}

std::string Object::path() const { return (parent_ ? parent_->path() : std::string()) + "/" + name; }

bool Object::isDescendantOf(const Object* ancestor) const {
  for (const Object* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

void Object::setLocalPosition(Vec3 p) {
  localPosition_ = p;
  worldChanged();
}

void Object::setLocalRotation(Quat q) {
  // Quat::inverse() only negates x, y and z, which is right for unit quaternions alone.
  localRotation_ = q.normalized();
  worldChanged();
}

void Object::setLocalEulerAngles(Vec3 degrees) {
  localRotation_ = Quat::euler(degrees);
  worldChanged();
}

void Object::setLocalScale(Vec3 s) {
  localScale_ = s;
  worldChanged();
}

void Object::refreshWorld() const {
  if (parent_) {
    // Asking the parent refreshes stale ancestors first, so a fresh object never sits below a
    // stale one. worldChanged() relies on this to stop early.
    const WorldTransform& up = parent_->world();
    // With an unrotated parent at x = 10 and scale 2, local x = 3 lands at 10 + 2 * 3 = 16.
    world_.position = up.position + up.rotation * up.scale.scaled(localPosition_);
    world_.rotation = up.rotation * localRotation_;
    world_.scale = up.scale.scaled(localScale_);
  } else {
    world_ = {localPosition_, localRotation_, localScale_};
  }
  worldStale_ = false;
}

void Object::worldChanged() {
  if (worldStale_) return;
  placedAnew();
}

void Object::placedAnew() {
  // Set before the watcher is told, so that a read inside worldMoved() computes the new placement.
  worldStale_ = true;
  if (watcher_) watcher_->worldMoved(*this);
  for (auto& c : children_) c->worldChanged();
}

void Object::setPosition(Vec3 world) {
  setLocalPosition(parent_ ? parent_->inverseTransformPoint(world) : world);
}

void Object::setRotation(Quat world) {
  setLocalRotation(parent_ ? parent_->rotation().inverse() * world : world);
}

Vec3 Object::transformPoint(Vec3 local) const { return position() + rotation() * lossyScale().scaled(local); }

// Undoes transformPoint() in reverse order: 16 - 10 = 6, then 6 / 2 = 3. An axis of zero scale is
// left undivided.
Vec3 Object::inverseTransformPoint(Vec3 world) const {
  Vec3 v = rotation().inverse() * (world - position());
  Vec3 s = lossyScale();
  return {s.x != 0 ? v.x / s.x : v.x, s.y != 0 ? v.y / s.y : v.y, s.z != 0 ? v.z / s.z : v.z};
}

Component* Object::addComponent(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  components_.push_back(std::move(component));
  if (isLive(*this) && activeInHierarchy()) Engine::current().componentWentLive(*c);
  return c;
}

bool Object::sendMessage(const std::string& operation, const Value& arg) {
  // Operations may add or destroy components, so the targets are fixed beforehand: later additions
  // are not called, and destroyed ones read as null.
  std::vector<Ref<Component>> targets;
  for (auto& c : components_) targets.emplace_back(c.get());
  bool any = false;
  for (auto& ref : targets)
    if (Component* c = ref.get())
      any |= Reflection::call(*c, operation, arg) != CallResult::NoOperation;
  return any;
}

bool Object::sendMessageUpwards(const std::string& operation, const Value& arg) {
  // The ancestors are gathered before any call, so reparenting during one does not change who is
  // asked.
  std::vector<Ref<Object>> chain;
  for (Object* o = this; o; o = o->parent_) chain.emplace_back(o);
  bool any = false;
  for (auto& o : chain)
    if (o) any |= o->sendMessage(operation, arg);
  return any;
}

}  // namespace dl
