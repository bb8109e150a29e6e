#pragma once
// A loaded scene: its build number, the file it came from and its root objects.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Object.h"

namespace dl {

class Scene {
 public:
  Scene(int buildIndex, std::filesystem::path file) : buildIndex_(buildIndex), file_(std::move(file)) {}

  int buildIndex() const { return buildIndex_; }
  const std::filesystem::path& file() const { return file_; }
  /// Loaded scenes deliver lifecycle events; a scene still being built does not.
  bool loaded() const { return loaded_; }

  size_t rootCount() const { return roots_.size(); }
  Object* root(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
  Object* addRoot(std::unique_ptr<Object> object);
  /// A root by name, or null.
  Object* findRoot(const std::string& name) const;
  /// An object by path "/Root/Child" (the leading slash is optional), or null.
  Object* find(const std::string& path) const;

  /// Every object depth first in scene order.
  template <typename F>
  void forEachObject(F&& f, bool activeOnly = false) const {
    for (auto& r : roots_) visit(r.get(), f, activeOnly);
  }

 private:
  friend class Engine;
  friend class Object;
  template <typename F>
  static void visit(Object* o, F& f, bool activeOnly) {
    if (activeOnly && !o->activeSelf()) return;
    f(*o);
    for (size_t i = 0; i < o->childCount(); ++i) visit(o->child(i), f, activeOnly);
  }
  std::unique_ptr<Object> take(Object* root);

  int buildIndex_;
  std::filesystem::path file_;
  bool loaded_ = false;
  std::vector<std::unique_ptr<Object>> roots_;
};

}  // namespace dl
