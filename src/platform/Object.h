#pragma once
// A scene object: a named node of the scene hierarchy with a transform and components.
// Parents own their children; a scene owns its root objects.
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Value.h"

namespace dl {

class Scene;
class Object;

/// Told when an object's world placement changes: it or an ancestor moved, turned,
/// was scaled or changed parent. One call per change after the watcher last read
/// the object's world transform, so a watcher that reads on each call hears of each
/// move, and one that reads later hears once.
class TransformWatcher {
 public:
  virtual void worldMoved(Object& object) = 0;

 protected:
  ~TransformWatcher() = default;
};

class Object : public Trackable {
 public:
  explicit Object(std::string name = "Object");
  ~Object() override;

  std::string name;
  std::string tag = "Untagged";
  int layer = 0;

  // Activation.
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void setActive(bool active);

  // Hierarchy.
  Object* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  Object* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  /// Moves this object under `parent` (null: to the scene's roots). With keepWorld the
  /// world placement stays; otherwise the local values stay.
  void setParent(Object* parent, bool keepWorld = true);
  /// Takes ownership of `child` as the last child, keeping its local values.
  Object* adoptChild(std::unique_ptr<Object> child);
  /// A descendant by relative path "A/B/C", or null.
  Object* find(const std::string& path) const;
  /// "/Root/Child" from the scene root.
  std::string path() const;
  Scene* scene() const { return scene_; }
  bool isDescendantOf(const Object* ancestor) const;

  // Transform. World values are kept from the last read until this object or an
  // ancestor changes, so reading them again costs nothing.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec3 p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(Quat q);
  Vec3 localEulerAngles() const { return localRotation_.eulerDegrees(); }
  void setLocalEulerAngles(Vec3 degrees);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(Vec3 s);

  Vec3 position() const { return world().position; }
  void setPosition(Vec3 world);
  Quat rotation() const { return world().rotation; }
  void setRotation(Quat world);
  Vec3 eulerAngles() const { return rotation().eulerDegrees(); }
  void setEulerAngles(Vec3 degrees) { setRotation(Quat::euler(degrees)); }
  Vec3 lossyScale() const { return world().scale; }
  Vec3 forward() const { return rotation() * Vec3{0, 0, 1}; }
  Vec3 right() const { return rotation() * Vec3{1, 0, 0}; }
  Vec3 up() const { return rotation() * Vec3{0, 1, 0}; }
  Vec3 transformPoint(Vec3 local) const;
  Vec3 inverseTransformPoint(Vec3 world) const;

  // Components.
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  Component* addComponent(std::unique_ptr<Component> component);
  template <typename T, typename... Args>
  T* addComponent(Args&&... args) {
    return static_cast<T*>(addComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  template <typename T>
  T* getComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) return t;
    return nullptr;
  }
  template <typename T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroying_) out.push_back(t);
    return out;
  }
  /// This object's, else the nearest ancestor's.
  template <typename T>
  T* getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  /// This object's, else the first found depth first among active descendants.
  template <typename T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (T* t = getComponent<T>()) return t;
    for (auto& c : children_)
      if (includeInactive || c->activeInHierarchy())
        if (T* t = c->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  /// Calls `operation` on every component of this object that has it. Returns whether any had it.
  bool sendMessage(const std::string& operation, const Value& arg = {});
  /// As sendMessage, on this object and then on each ancestor.
  bool sendMessageUpwards(const std::string& operation, const Value& arg = {});

  /// The engine system told of this object's moves (one at most; null for none).
  void setTransformWatcher(TransformWatcher* watcher) { watcher_ = watcher; }

 private:
  struct WorldTransform {
    Vec3 position;
    Quat rotation;
    Vec3 scale{1, 1, 1};
  };
  const WorldTransform& world() const {
    if (worldStale_) refreshWorld();
    return world_;
  }
  void refreshWorld() const;
  /// Marks the world values of this object and its descendants out of date. A
  /// stale object's descendants are all stale, so the walk stops at one.
  void worldChanged();
  /// As worldChanged, even when this object is stale already (a new parent).
  void placedAnew();

  friend class Scene;
  friend class Engine;
  void attachTo(Scene* scene);
  void propagateActive(bool nowActive);
  std::unique_ptr<Object> detach();

  bool activeSelf_ = true;
  bool destroying_ = false;
  Object* parent_ = nullptr;
  Scene* scene_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_;
  Quat localRotation_;
  Vec3 localScale_{1, 1, 1};
  mutable WorldTransform world_;
  mutable bool worldStale_ = true;
  TransformWatcher* watcher_ = nullptr;
};

}  // namespace dl
