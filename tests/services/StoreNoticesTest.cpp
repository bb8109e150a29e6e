/*
 * Checks that notices added to the store become on-screen alerts when a scene loads, and that the
 * store is checkpointed at scene changes and at quit. The fixture starts an engine with two empty
 * scenes and gives it a store that counts checkpoints. Tests add notices, change scene, and then
 * look for visible alert canvases among the roots of the active scene.
 */
#include "services/StoreNotices.h"

#include <gtest/gtest.h>

#include "platform/MemoryStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/ServicesFixture.h"

namespace dl::test {
namespace {

class CountingStore : public MemoryStore {
 public:
  // The count is held by reference because the engine takes ownership of the store, while the
  // tests still need to read the number.
  explicit CountingStore(int& checkpoints) : checkpoints_(checkpoints) {}
  void checkpoint() override { ++checkpoints_; }

 private:
  int& checkpoints_;
};

class StoreNoticesTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    copyGameAsset("resources/NoticeCanvas.json");
    assets.addScene("menu.json", kEmptyScene);
    assets.addScene("game.json", kEmptyScene);
    startEngine();
    // Swapped in after the engine has started, so nothing done during start-up is counted and each
    // test begins at zero.
    engine().setStore(std::make_unique<CountingStore>(checkpoints));
  }
  // A canvas counts only while its AlertView is active, so a dismissed alert drops out even if its
  // object remains. Results follow root order, which the first test relies on to match alerts with
  // notices.
  std::vector<Object*> alerts() {
    std::vector<Object*> out;
    for (size_t i = 0; i < engine().activeScene()->rootCount(); ++i)
      if (Object* r = engine().activeScene()->root(i); r->name == "NoticeCanvas" && r->find("AlertView")->activeInHierarchy())
        out.push_back(r);
    return out;
  }
  static std::string message(Object* alert) { return alert->find("AlertView/Message")->getComponent<Text>()->text; }
  static Object* button(Object* alert, const char* name) { return alert->find(std::string("AlertView/") + name); }

  int checkpoints = 0;
};

TEST_F(StoreNoticesTest, EachNoticeIsAnAlertWithOnlyOkOnTheNextScreen) {
  engine().store().addNotice("The old file was kept as /data/progress.db.damaged-1.");
  engine().store().addNotice("Nothing from this run will be kept.");
  engine().loadSceneNow(engine().sceneFile(0), 0);
  auto shown = alerts();
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(message(shown[0]), "The old file was kept as /data/progress.db.damaged-1.");
  EXPECT_EQ(message(shown[1]), "Nothing from this run will be kept.");
  EXPECT_TRUE(button(shown[0], "OKButton")->activeInHierarchy());
  EXPECT_EQ(button(shown[0], "CancelButton"), nullptr) << "nothing to cancel";
  // Pressing OK on the second alert must close that one alone; the first stays open.
  EXPECT_TRUE(button(shown[1], "OKButton")->getComponent<Button>()->press());
  EXPECT_EQ(alerts().size(), 1u);

  // Trouble met during play waits for the next screen, and is told once.
  engine().store().addNotice("The disk is full.");
  runFrames(3);
  // This one is the first alert, still unanswered; the new notice has not appeared after three
  // frames.
  EXPECT_EQ(alerts().size(), 1u);
  engine().loadScene(1);
  runFrames(1);
  // The old alert went with its scene, so the single one left is the disk notice. The next change
  // shows none, because showing a notice uses it up.
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(message(alerts()[0]), "The disk is full.");
  engine().loadScene(0);
  runFrames(1);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(StoreNoticesTest, TheStoreIsCheckpointedAtEverySceneChangeAndAtQuit) {
  engine().loadSceneNow(engine().sceneFile(0), 0);
  EXPECT_EQ(checkpoints, 1);
  engine().loadScene(1);
  runFrames(1);
  EXPECT_EQ(checkpoints, 2);
  engine().quit();
  EXPECT_EQ(checkpoints, 3);
}

}  // namespace
}  // namespace dl::test
