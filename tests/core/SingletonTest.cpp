/*
 * Starts the engine on small JSON scenes and checks the static Instance() lookups of two
 * components. Each test loads either a scene with both components or one with the controller
 * alone, then compares what the lookup returns with the component reached through its object's
 * path. The log is read too, because a lookup that finds nothing has to leave an error line.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "core/GameController.h"
#include "core/References.h"
#include "platform/EngineFixture.h"

namespace dl::test {
namespace {

constexpr const char* kBoth = R"({"objects": [
  {"name": "Game", "components": [{"type": "GameController"}, {"type": "References"}]}]})";
constexpr const char* kControllerOnly =
    R"({"objects": [{"name": "Game", "components": [{"type": "GameController"}]}]})";

long countLog(const std::string& line) { return std::count(Log::lines().begin(), Log::lines().end(), line); }

class SingletonTest : public EngineTest {};

TEST_F(SingletonTest, TwoLookupsInOneFrameReturnTheSameComponent) {
  startEngine(kBoth);
  References* first = References::Instance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(References::Instance(), first);
  EXPECT_EQ(first, find("/Game")->getComponent<References>());
}

TEST_F(SingletonTest, AfterAReloadTheLookupFindsTheNewScenesComponent) {
  startEngine(kBoth);
  // The Ref turns false when its target is destroyed, so it can still be tested after the reload,
  // where a raw pointer would dangle.
  Ref<GameController> old = GameController::Instance();
  // Marks the old controller, so that reading 0 later proves the lookup returned another one.
  old->carPartsAssembled = 5;
  engine().reloadScene();
  runFrames(1);
  EXPECT_FALSE(old) << "the old scene's controller is gone";
  GameController* fresh = GameController::Instance();
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(fresh->carPartsAssembled, 0);
  EXPECT_EQ(fresh, find("/Game")->getComponent<GameController>());
}

TEST_F(SingletonTest, WithoutARegistryEveryLookupLogsTheErrorAndFindsNothing) {
  startEngine(kControllerOnly);
  const std::string error = "An instance of References is needed in the scene, but there is none.";
  EXPECT_EQ(References::Instance(), nullptr);
  EXPECT_EQ(References::Instance(), nullptr);
  // Two failed lookups give two lines, so the failure is not remembered or reported only once.
  EXPECT_EQ(countLog(error), 2);
  for (size_t i = 0; i < Log::lines().size(); ++i) {
    if (Log::lines()[i] == error) {
      EXPECT_EQ(Log::levels()[i], LogLevel::Error);
    }
  }
}

TEST_F(SingletonTest, EachClassHasItsOwnSlot) {
  startEngine(kBoth);
  Component* controller = GameController::Instance();
  Component* registry = References::Instance();
  ASSERT_NE(controller, nullptr);
  ASSERT_NE(registry, nullptr);
  EXPECT_NE(controller, registry);
  EXPECT_EQ(dynamic_cast<References*>(registry), registry);
  EXPECT_EQ(dynamic_cast<GameController*>(controller), controller);
}

TEST_F(SingletonTest, AFoundControllerNeverAnswersForAMissingRegistry) {
  startEngine(kControllerOnly);
  // This lookup has to succeed first: if the classes shared a slot, it would now be filled when
  // References asks.
  ASSERT_NE(GameController::Instance(), nullptr);
  EXPECT_EQ(References::Instance(), nullptr);
}

}  // namespace
}  // namespace dl::test
