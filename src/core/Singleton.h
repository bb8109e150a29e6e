#pragma once
// Scene singletons: Singleton<T>::Instance() finds the scene's one T, remembers it
// and forgets it once its object is gone (after a reload the new scene's T is found).
#include <string>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Handle.h"
#include "platform/Log.h"
#include "platform/Reflection.h"

template <typename T>
class Singleton : public dl::Component {
 public:
  static T* Instance() {
    if (T* live = instance.get()) return live;
    instance = dl::Engine::exists() ? dl::Engine::current().findObjectOfType<T>() : nullptr;
    if (!instance)
      dl::Log::error("An instance of " + typeName() + " is needed in the scene, but there is none.");
    return instance.get();
  }

 private:
  static std::string typeName() {
    const dl::ClassInfo* info = dl::Reflection::ofType(typeid(T));
    return info ? info->name : "component";
  }
  static inline dl::Ref<T> instance;
};
