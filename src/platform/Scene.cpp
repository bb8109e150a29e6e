/*
 * Keeps a scene's root objects, taking ownership in addRoot() and giving it back in take(), and
 * looks objects up by name or path.
 */
#include "platform/Scene.h"

#include <algorithm>

namespace dl {

Object* Scene::addRoot(std::unique_ptr<Object> object) {
  Object* o = object.get();
  o->parent_ = nullptr;
  roots_.push_back(std::move(object));
  o->placedAnew();
  o->attachTo(this);
  if (loaded_ && o->activeSelf()) o->propagateActive(true);
  return o;
}

Object* Scene::findRoot(const std::string& name) const {
  for (auto& r : roots_)
    if (r->name == name) return r.get();
  return nullptr;
}

Object* Scene::find(const std::string& path) const {
  size_t start = path.starts_with('/') ? 1 : 0;
  size_t slash = path.find('/', start);
  // For "/Car/Wheel", start is 1 and slash is 4, so the root is "Car" and "Wheel" goes to its own
  // find().
  Object* root = findRoot(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
  if (!root || slash == std::string::npos) return root;
  return root->find(path.substr(slash + 1));
}

std::unique_ptr<Object> Scene::take(Object* root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [root](auto& p) { return p.get() == root; });
  if (it == roots_.end()) return nullptr;
  // Moved out first, since erasing a filled entry would destroy the object.
  std::unique_ptr<Object> out = std::move(*it);
  roots_.erase(it);
  return out;
}

}  // namespace dl
