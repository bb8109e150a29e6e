#pragma once
// Makes the object behind a service's SharedInstance: an empty object named after
// the service, carrying the service. Services that outlive scenes move to the
// scene that is never unloaded; the others go with the scene current at the time,
// and a slot (a dl::Ref) whose object has gone reads as empty, so the next
// SharedInstance makes the service again in the new scene.
#include "platform/Engine.h"

enum class Lifetime { Scene, Run };

template <typename T>
T* makeService(const char* objectName, Lifetime lifetime) {
  dl::Engine& engine = dl::Engine::current();
  dl::Object* object = engine.createObject(objectName);
  if (lifetime == Lifetime::Run) engine.dontDestroyOnLoad(object);
  return object->addComponent<T>();
}
