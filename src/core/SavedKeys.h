/*
 * Ties the name of each saved value to typed accessors over the engine's store. A caller picks a
 * constant from Keys and calls get or set, which looks up the current engine's store at that
 * moment. The keys hold no saved value themselves, so a get after a set goes back to the store.
 */
#pragma once
// Every key of the saved progress, with its type and the value a reader gets when
// it is absent. All readers and writers of the game go through this table.
#include <string>

#include "platform/Engine.h"
#include "platform/Store.h"

// A key declared with its name alone falls back to 0, so an absent value cannot be told from a
// stored 0.
struct IntKey {
  const char* name;
  int fallback = 0;
  int get() const { return dl::Engine::current().store().getInt(name, fallback); }
  void set(int v) const { dl::Engine::current().store().setInt(name, v); }
};

struct FloatKey {
  const char* name;
  float fallback = 0.0f;
  float get() const { return dl::Engine::current().store().getFloat(name, fallback); }
  void set(float v) const { dl::Engine::current().store().setFloat(name, v); }
};

// Carries no fallback of its own: the caller passes one to get, so two readers can see different
// text while the key is absent.
struct TextKey {
  const char* name;
  std::string get(const std::string& fallback) const {
    return dl::Engine::current().store().getString(name, fallback);
  }
  void set(const std::string& v) const { dl::Engine::current().store().setString(name, v); }
};

namespace Keys {
// Changing a quoted name makes readers miss progress saved under the old one and get the fallback
// instead.
inline constexpr IntKey cash{"cash"};
inline constexpr FloatKey gasolineAmount{"gasolineAmount"};
inline constexpr FloatKey coolantAmount{"coolantAmount"};
inline constexpr FloatKey engineOilAmount{"engineOilAmount"};
inline constexpr IntKey istTimeStart{"IstTimeStart"};
inline constexpr IntKey haveKnife{"Haveknife"};
inline constexpr IntKey haveBow{"HaveBow"};
inline constexpr IntKey haveShotgun{"HaveShotgun"};
inline constexpr IntKey haveHammer{"HaveHammer"};
inline constexpr IntKey showLevelSelection{"showLevelSelection"};
inline constexpr IntKey levelPlayed{"LevelPlayed"};
inline constexpr IntKey currentLevel{"CurrentLevel"};
inline constexpr IntKey unlockLevel{"unlockLevel"};
inline constexpr IntKey currentTaskNum{"currentTaskNum"};
inline constexpr IntKey completedTasks{"completedTasks"};
inline constexpr IntKey noOfDemand{"noOfDemand"};
inline constexpr IntKey noOfWaterBottles{"NoOfWaterBottles"};
inline constexpr IntKey noOfFiber{"NoOfFiber"};
inline constexpr IntKey noOfFlint{"NoOfFlint"};
inline constexpr IntKey noOfMeat{"NoOfMeat"};
inline constexpr IntKey noOfSkin{"NoOfSkin"};
inline constexpr IntKey is1stTimeFiber{"is1stTimeFiber"};
inline constexpr IntKey is1stTimeFlint{"is1stTimeFlint"};
inline constexpr TextKey profileUsername{"profile_username"};
inline constexpr IntKey profileUserpic{"profile_userpic"};
}  // namespace Keys
