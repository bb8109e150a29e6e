/*
 * Checks the alerts that AlertManager adds to the active scene as AlertCanvas roots: which
 * callback a button calls and when an alert goes. Leaving takes two steps: the AlertView is hidden
 * first, by a press or by the end of a timed alert's seconds, and the root object is removed about
 * a second later. The tests look alerts up by root name, press buttons directly and step time with
 * runSeconds to either side of these moments.
 */
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "services/AlertController.h"
#include "services/AlertManager.h"
#include "services/ServicesFixture.h"

namespace dl::test {
namespace {

class AlertTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    copyGameAsset("resources/AlertCanvas.json");
    startEngine(kEmptyScene);
  }

  // Lists the alerts in root order, the older one first. Call it again after running frames,
  // because a removed alert leaves earlier pointers dangling.
  std::vector<Object*> alerts() {
    std::vector<Object*> out;
    for (size_t i = 0; i < engine().activeScene()->rootCount(); ++i)
      if (Object* r = engine().activeScene()->root(i); r->name == "AlertCanvas") out.push_back(r);
    return out;
  }
  static Object* view(Object* alert) { return alert->find("AlertView"); }
  static Button* buttonOf(Object* alert, const char* name) { return view(alert)->find(name)->getComponent<Button>(); }

  std::vector<std::string> calls;
};

TEST_F(AlertTest, OkCallsOnlyItsOwnCallbackOnceHidesAtOnceAndRemovesTheAlertASecondLater) {
  AlertManager::SharedInstance()->ShowAlertWithText(
      "Sell?", [this] { calls.push_back("ok"); }, [this] { calls.push_back("cancel"); });
  ASSERT_EQ(alerts().size(), 1u);
  Object* alert = alerts()[0];
  EXPECT_TRUE(view(alert)->activeInHierarchy());
  EXPECT_EQ(view(alert)->find("Message")->getComponent<Text>()->text, "Sell?");
  EXPECT_TRUE(buttonOf(alert, "OKButton")->press());
  EXPECT_EQ(calls, std::vector<std::string>{"ok"});
  EXPECT_FALSE(view(alert)->activeInHierarchy());
  EXPECT_FALSE(buttonOf(alert, "OKButton")->press()) << "a hidden alert cannot be pressed again";
  // 0.9 s and then 0.2 s more fall on either side of the one-second removal, so an early or a late
  // one fails.
  runSeconds(0.9f);
  EXPECT_EQ(alerts().size(), 1u);
  runSeconds(0.2f);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(calls, std::vector<std::string>{"ok"});
}

TEST_F(AlertTest, CancelCallsTheCancelCallbackAndEmptyCallbacksAreSkipped) {
  AlertManager::SharedInstance()->ShowAlertWithText("Quit?", nullptr, [this] { calls.push_back("cancel"); });
  AlertManager::SharedInstance()->ShowAlertWithText("Quit?", nullptr, nullptr);
  ASSERT_EQ(alerts().size(), 2u);
  // This alert has no callbacks. Cancel hides it, the OK press then meets a hidden button, and
  // neither may call anything. No frame runs, so both alerts are still listed and index 0 stays
  // valid.
  buttonOf(alerts()[1], "CancelButton")->press();
  buttonOf(alerts()[1], "OKButton")->press();
  EXPECT_TRUE(calls.empty());
  buttonOf(alerts()[0], "CancelButton")->press();
  EXPECT_EQ(calls, std::vector<std::string>{"cancel"});
}

TEST_F(AlertTest, AnAlertWithButtonsHasNoTimeOut) {
  AlertManager::SharedInstance()->ShowAlertWithText("Wait", nullptr, nullptr);
  runSeconds(60, 0.5f);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_TRUE(view(alerts()[0])->activeInHierarchy());
}

TEST_F(AlertTest, ATimedAlertShowsNoButtonsAndGoesAfterItsSecondsOfGameTime) {
  AlertManager::SharedInstance()->ShowAlertWithoutButtonsAndtimeout("Saved", 5);
  Object* alert = alerts()[0];
  EXPECT_FALSE(buttonOf(alert, "OKButton")->object().activeSelf());
  EXPECT_FALSE(buttonOf(alert, "CancelButton")->object().activeSelf());
  // The alert is still up at 4.9 s and hidden at 5.1 s. The further 1.1 s cover the removal delay
  // that follows hiding.
  runSeconds(4.9f);
  EXPECT_TRUE(view(alert)->activeInHierarchy());
  runSeconds(0.2f);
  EXPECT_FALSE(view(alert)->activeInHierarchy());
  runSeconds(1.1f);
  EXPECT_TRUE(alerts().empty());
}

TEST_F(AlertTest, ATimedAlertStaysUpWhileTheGameIsPaused) {
  AlertManager::SharedInstance()->ShowAlertWithoutButtonsAndtimeout("Paused", 5);
  // With the time scale at 0, thirty seconds of frames, six times the alert's length, must not use
  // up any of its five seconds.
  engine().setTimeScale(0);
  runSeconds(30, 0.5f);
  EXPECT_TRUE(view(alerts()[0])->activeInHierarchy());
}

TEST_F(AlertTest, AlertsGoWithTheirSceneButTheManagerStays) {
  auto other = assets.write("scenes/other.json", kEmptyScene);
  AlertManager* manager = AlertManager::SharedInstance();
  manager->ShowAlertWithText(
      "Bye", [this] { calls.push_back("ok"); }, nullptr);
  engine().loadSceneNow(other);
  // The alert belongs to the scene that was replaced. Losing it this way is neither OK nor Cancel,
  // so no callback may run.
  runFrames(1);
  EXPECT_TRUE(alerts().empty());
  EXPECT_EQ(AlertManager::SharedInstance(), manager);
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace dl::test
