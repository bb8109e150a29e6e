/*
 * Runs two engines side by side and ends them in either order. Each gets an object whose component
 * runs an endless routine and, when destroyed, records the frame count of Engine::current(). That
 * shows whether an engine is the current one while its own scene is ending, and whether the other
 * keeps running afterwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/EngineFixture.h"
#include "platform/Registration.h"

namespace dl::test {
namespace {

// Runs a routine every frame and says, when it ends, which frame its own engine is at.
class ProbeEngineUser : public Component {
 public:
  int steps = 0;
  void start() override { startRoutine(everyFrame()); }
  // Reads the current engine and not a stored one, so the number is right only if the engine being
  // ended is current at that moment.
  void onDestroy() override { record(object().name + " ends at frame " + std::to_string(Engine::current().frameCount())); }

 private:
  Routine everyFrame() {
    for (;;) {
      ++steps;
      co_await WaitFrame{};
    }
  }
};

DL_COMPONENT(ProbeEngineUser) {}

struct EngineOrder {
  const char* name;
  bool olderEndsFirst;
};

class EngineLifetimeTest : public EngineTest, public ::testing::WithParamInterface<EngineOrder> {
 protected:
  std::unique_ptr<Engine> startWith(const std::string& name, int frames) {
    auto engine = std::make_unique<Engine>(assets.root());
    engine->createObject(name)->addComponent<ProbeEngineUser>();
    for (int i = 0; i < frames; ++i) engine->tick(kFrame);
    return engine;
  }
};

TEST_P(EngineLifetimeTest, EachEngineEndsItsOwnSceneAndTheOtherRunsOn) {
  auto older = startWith("Old", 2);
  auto newer = startWith("New", 3);
  // References to the owning pointers, so that reset() below ends the chosen engine itself.
  std::unique_ptr<Engine>& first = GetParam().olderEndsFirst ? older : newer;
  std::unique_ptr<Engine>& second = GetParam().olderEndsFirst ? newer : older;
  Engine* survivor = second.get();
  first.reset();

  ASSERT_TRUE(Engine::exists());
  EXPECT_EQ(&Engine::current(), survivor);
  // No scene was loaded, so the object made by createObject is the first root of the persistent
  // scene.
  auto* probe = survivor->persistentScene().root(0)->getComponent<ProbeEngineUser>();
  int steps = probe->steps;
  survivor->tick(kFrame);
  EXPECT_EQ(probe->steps, steps + 1) << "the engine left keeps running its routines";
  second.reset();

  EXPECT_FALSE(Engine::exists());
  // Old ran 2 frames and New 3, and the survivor ticks once more. With Old first they end at 2 and
  // 4. With New first, New ends at 3 and Old at 2 + 1 = 3.
  EXPECT_EQ(countRecorded("Old ends at frame " + std::string(GetParam().olderEndsFirst ? "2" : "3")), 1);
  EXPECT_EQ(countRecorded("New ends at frame " + std::string(GetParam().olderEndsFirst ? "4" : "3")), 1);
}

INSTANTIATE_TEST_SUITE_P(Orders, EngineLifetimeTest,
                         ::testing::Values(EngineOrder{"OlderEndsFirst", true}, EngineOrder{"NewerEndsFirst", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dl::test
