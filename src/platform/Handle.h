#pragma once
// Handles to engine objects that read as empty once their target is destroyed.
#include <memory>

namespace dl {

/// Base of everything a Ref can point at. Destroying the target (or calling
/// expire()) makes every Ref to it read as null.
class Trackable {
 public:
  Trackable() : token_(std::make_shared<Trackable*>(this)) {}
  Trackable(const Trackable&) = delete;
  Trackable& operator=(const Trackable&) = delete;
  virtual ~Trackable() = default;

  std::weak_ptr<Trackable*> token() const { return token_; }
  /// Marks the target as gone while its memory still lives (deferred destruction).
  void expire() { token_.reset(); }
  bool expired() const { return !token_; }

 private:
  std::shared_ptr<Trackable*> token_;
};

template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) { reset(target); }
  template <typename U>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  void reset(T* target = nullptr) {
    ptr_ = target;
    token_ = target ? static_cast<const Trackable*>(target)->token() : std::weak_ptr<Trackable*>{};
  }
  T* get() const { return token_.expired() ? nullptr : ptr_; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* o) const { return get() == o; }

 private:
  T* ptr_ = nullptr;
  std::weak_ptr<Trackable*> token_;
};

}  // namespace dl
