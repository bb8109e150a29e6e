#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Text.h"
#include "services/AdsManager.h"
#include "services/LocalAdNetwork.h"
#include "services/ServicesFixture.h"

namespace dl::test {
namespace {

const std::string kInterstitial = "Inter_A";
const std::string kRewarded = "Reward_A";

// Records what the manager asks of the network; the test answers for it.
struct FakeNetwork : AdNetwork {
  struct Call {
    std::string what, id;
    double at;
    bool testMode;
  };
  std::vector<Call> calls;

  void note(const std::string& what, const std::string& id, bool testMode = false) {
    // Unscaled time keeps running while the time scale is 0, so retry waits can be measured during
    // a pause.
    calls.push_back({what, id, Engine::current().unscaledTime(), testMode});
  }
  // The listener is dropped: nothing comes back by itself, and a test has to call the manager's
  // On... methods to answer.
  void Initialize(const std::string& gameId, bool testMode, AdNetworkListener&) override {
    note("init", gameId, testMode);
  }
  void Load(const std::string& unitId, AdNetworkListener&) override { note("load", unitId); }
  void Show(const std::string& unitId, AdNetworkListener&) override { note("show", unitId); }

  std::vector<double> loadTimes(const std::string& unit) const {
    std::vector<double> out;
    for (const Call& c : calls)
      if (c.what == "load" && c.id == unit) out.push_back(c.at);
    return out;
  }
};

class AdsManagerTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    writeSettings(R"("AdNetwork_Android_GameId": "7654321", "AdNetwork_iOS_GameId": "1111111",
                     "AdNetwork_Android_Interstitial_AdUnitId": "Inter_A",
                     "AdNetwork_Android_Rewarded_AdUnitId": "Reward_A")");
    startEngine(kEmptyScene);
    // The order matters: the settings and the network must be in place before Init, which passes
    // the game id on to the network straight away. Each test therefore starts with one recorded
    // call, the "init" at index 0.
    ads = engine().createObject("Ads")->addComponent<AdsManager>();
    ads->brambleSettings = BrambleSettings::Load();
    ads->UseNetwork(network);
    ads->Init();
  }

  // The returned callback holds a reference to the vector, so the vector has to live for as long
  // as the manager may still call it.
  AdsDelegate recordInto(std::vector<bool>& results) {
    return [&results](bool isReward) { results.push_back(isReward); };
  }

  size_t loads(const std::string& unit) const { return network.loadTimes(unit).size(); }

  /// Runs frames until the unit has been asked for `count` loads; the time of the last.
  double waitForLoads(const std::string& unit, size_t count) {
    // The limit is 4000 frames of 0.05 s, or 200 s of engine time, well past the longest wait of
    // 60 s; a retry that never comes fails the count below instead of hanging.
    for (int frame = 0; frame < 4000 && loads(unit) < count; ++frame) runFrames(1, 0.05f);
    auto times = network.loadTimes(unit);
    EXPECT_EQ(times.size(), count);
    return times.empty() ? 0 : times.back();
  }

  FakeNetwork network;
  AdsManager* ads = nullptr;
};

TEST_F(AdsManagerTest, InitialisesWithTheAndroidSettingsAndThenLoadsBothUnits) {
  ASSERT_EQ(network.calls.size(), 1u);
  EXPECT_EQ(network.calls[0].what, "init");
  EXPECT_EQ(network.calls[0].id, "7654321");
  EXPECT_FALSE(network.calls[0].testMode);
  EXPECT_EQ(ads->SurfacingId, kInterstitial);
  EXPECT_EQ(ads->SurfacingIdForReward, kRewarded);
  // Nothing is loaded until the network says it is ready; then the interstitial is asked for first
  // and the rewarded unit second.
  ads->OnInitializationComplete();
  ASSERT_EQ(network.calls.size(), 3u);
  EXPECT_EQ(network.calls[1].id, kInterstitial);
  EXPECT_EQ(network.calls[2].id, kRewarded);
  EXPECT_TRUE(logged("Ads initialization complete."));
}

TEST_F(AdsManagerTest, LogsLoadsAndAFailedInitialisationWithoutRetrying) {
  ads->OnInitializationFailed("INTERNAL_ERROR", "no connection");
  ads->OnAdLoaded(kRewarded);
  EXPECT_TRUE(logged("Ads initialization failed: INTERNAL_ERROR - no connection"));
  EXPECT_TRUE(logged("Loaded Unit ID :Reward_A"));
  runSeconds(5);
  // Still just the "init" call: five seconds would have been enough for a retry after the usual
  // first wait of one second.
  EXPECT_EQ(network.calls.size(), 1u);
}

struct Completion {
  AdShowCompletion state;
  bool pays;
};

class RewardedCompletionTest : public AdsManagerTest, public ::testing::WithParamInterface<Completion> {};

TEST_P(RewardedCompletionTest, PaysOnlyForAShowWatchedToTheEnd) {
  std::vector<bool> results;
  ads->ShowRewardedVideo(recordInto(results));
  ads->OnShowStart(kRewarded);
  ads->OnShowComplete(kRewarded, GetParam().state);
  // Exactly one result is expected. The reload begun by OnShowStart is left unanswered here, so it
  // adds no false of its own.
  EXPECT_EQ(results, std::vector<bool>{GetParam().pays});
  EXPECT_TRUE(logged("OnShowComplete"));
}

INSTANTIATE_TEST_SUITE_P(States, RewardedCompletionTest,
                         ::testing::Values(Completion{AdShowCompletion::Completed, true},
                                           Completion{AdShowCompletion::Skipped, false},
                                           Completion{AdShowCompletion::Unknown, false}));

// The rewarded callback is already registered when each interstitial event arrives, so a handler
// that failed to compare unit ids would show up as an entry in results.
TEST_F(AdsManagerTest, InterstitialOutcomesNeverReachTheRewardedCallback) {
  std::vector<bool> results;
  ads->ShowRewardedVideo(recordInto(results));
  ads->ShowAd();
  ads->OnShowFailure(kInterstitial, "NOT_READY", "");
  ads->OnAdFailedToLoad(kInterstitial, "NO_FILL", "");
  ads->OnShowComplete(kInterstitial, AdShowCompletion::Completed);
  EXPECT_TRUE(results.empty());
  // Index 0 is the "init" from SetUp, so the two shows are at 1 and 2, in the order they were
  // requested.
  EXPECT_EQ(network.calls[1].what, "show");
  EXPECT_EQ(network.calls[1].id, kRewarded);
  EXPECT_EQ(network.calls[2].id, kInterstitial);
}

TEST_F(AdsManagerTest, AFailedReloadDuringARewardedShowReportsFalseAndTheFinishedShowTrue) {
  std::vector<bool> results;
  ads->ShowRewardedVideo(recordInto(results));
  ads->OnShowStart(kRewarded);
  // The start of the show has already asked for the next ad. That load's failure goes to the same
  // callback while the current ad is still playing, so a caller must not take the first false as
  // the final answer.
  ads->OnAdFailedToLoad(kRewarded, "NETWORK_ERROR", "offline");
  ads->OnShowComplete(kRewarded, AdShowCompletion::Completed);
  EXPECT_EQ(results, (std::vector<bool>{false, true}));
}

TEST_F(AdsManagerTest, AShowFailureReportsFalseAndReloadsAtOnceButNeverTwiceAtATime) {
  std::vector<bool> results;
  ads->ShowRewardedVideo(recordInto(results));
  ads->OnShowStart(kRewarded);
  EXPECT_EQ(loads(kRewarded), 1u);
  ads->OnShowFailure(kRewarded, "VIDEO_PLAYER_ERROR", "");
  EXPECT_EQ(loads(kRewarded), 1u) << "a load was already under way";
  // This ends the load that was under way, so the next show failure is free to ask for a new one.
  ads->OnAdLoaded(kRewarded);
  ads->OnShowFailure(kRewarded, "NOT_READY", "");
  EXPECT_EQ(loads(kRewarded), 2u);
  // ShowRewardedVideo was called once, yet both failures are reported: the callback stays
  // registered after its first use.
  EXPECT_EQ(results, (std::vector<bool>{false, false}));
}

TEST_F(AdsManagerTest, AFailedLoadIsRetriedAfterAWaitDoublingToAMinuteEvenWhileThePauseHolds) {
  // With game time stopped, a wait measured in scaled time would never end.
  engine().setTimeScale(0);
  ads->OnInitializationComplete();
  // The wait doubles from one second and is capped: after 32 the next would be 64, which becomes
  // 60 and stays there.
  const std::vector<double> expected = {1, 2, 4, 8, 16, 32, 60, 60};
  for (size_t i = 0; i < expected.size(); ++i) {
    double failedAt = engine().unscaledTime();
    ads->OnAdFailedToLoad(kRewarded, "NETWORK_ERROR", "offline");
    // OnInitializationComplete made the first load, so before failure i there have been i + 1; a
    // larger number would mean a retry without any wait.
    EXPECT_EQ(loads(kRewarded), i + 1) << "no load at once after failure " << i;
    double retriedAt = waitForLoads(kRewarded, i + 2);
    // Retries happen on frame boundaries, and a frame is 0.05 s, so the measured wait may be up to
    // one frame too long.
    EXPECT_NEAR(retriedAt - failedAt, expected[i], 0.06) << "after failure " << i;
  }
}

TEST_F(AdsManagerTest, ASuccessfulLoadStartsTheWaitAgainFromOneSecond) {
  ads->OnInitializationComplete();
  // Load 1 came from the initialisation; the three failures add loads 2 to 4 after waits of 1, 2
  // and 4 s.
  for (size_t failures = 1; failures <= 3; ++failures) {
    ads->OnAdFailedToLoad(kRewarded, "NO_FILL", "");
    waitForLoads(kRewarded, failures + 1);
  }
  ads->OnAdLoaded(kRewarded);
  ads->OnShowStart(kRewarded);
  double failedAt = engine().unscaledTime();
  ads->OnAdFailedToLoad(kRewarded, "NO_FILL", "");
  // The show's start asked for load 5, and its retry is load 6. Without the reset by OnAdLoaded
  // the wait would be 8 s, not 1.
  EXPECT_NEAR(waitForLoads(kRewarded, 6) - failedAt, 1, 0.06);
}

// ---- The shared instance on the stand-in network ----------------------------

class StandInAdsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    writeSettings(R"("AdNetwork_Android_GameId": "7654321")");
    // Short, known times let the tests below place their checks before and after a load (0.5 s)
    // and a show (5 s).
    assets.write("resources/LocalAdNetwork.json", R"({"settings": {"loadSeconds": 0.5, "showSeconds": 5}})");
    copyGameAsset("resources/StandInAdCanvas.json");
    assets.addScene("other.json", R"({"objects": [{"name": "Other"}]})");
    startEngine(kEmptyScene);
  }

  LocalAdNetwork& standIn() { return *AdsManager::SharedInstance()->object().getComponent<LocalAdNetwork>(); }
  // Null while no ad is on screen: the placeholder hangs under the manager's object only during a
  // show.
  Object* placeholder() { return AdsManager::SharedInstance()->object().find("StandInAdCanvas"); }

  std::vector<bool> results;
  AdsDelegate record = [this](bool isReward) { results.push_back(isReward); };
};

TEST_F(StandInAdsTest, TheSharedInstanceIsMadeOnceAndOutlivesSceneChanges) {
  AdsManager* first = AdsManager::SharedInstance();
  EXPECT_EQ(first->object().name, "AdsManager");
  EXPECT_EQ(first->object().scene(), &engine().persistentScene());
  engine().loadScene(0);
  runFrames(2);
  EXPECT_EQ(AdsManager::SharedInstance(), first);
  // A second instance, or a second initialisation after the scene change, would write these lines
  // again.
  EXPECT_EQ(std::count(Log::lines().begin(), Log::lines().end(), "7654321"), 1);
  EXPECT_EQ(std::count(Log::lines().begin(), Log::lines().end(), "LocalAdNetwork: initialising game 7654321"), 1);
  EXPECT_TRUE(logged("Start Called"));
}

TEST_F(StandInAdsTest, ARewardedAdAskedForBeforeTheNetworkIsReadyReportsFalse) {
  AdsManager::SharedInstance()->ShowRewardedVideo(record);
  runFrames(2);
  ASSERT_FALSE(results.empty());  // the failed show, and the reload's failure after it (the manager's rule)
  EXPECT_EQ(std::count(results.begin(), results.end(), true), 0);
  EXPECT_TRUE(logged("OnShowFailure"));
}

TEST_F(StandInAdsTest, AWatchedRewardedAdShowsThePlaceholderForItsLengthAndPays) {
  AdsManager::SharedInstance();
  runSeconds(1.2f);
  ASSERT_TRUE(logged("Loaded Unit ID :Rewarded_Android"));
  AdsManager::SharedInstance()->ShowRewardedVideo(record);
  runSeconds(0.5f);
  ASSERT_NE(placeholder(), nullptr);
  EXPECT_EQ(placeholder()->find("Panel/Message")->getComponent<Text>()->text, "Advertisement\nRewarded_Android");
  // Now 4.5 s into a 5 s show, so nothing may be reported yet; the next second takes it past the
  // end.
  runSeconds(4);
  EXPECT_TRUE(results.empty());
  runSeconds(1);
  EXPECT_EQ(results, std::vector<bool>{true});
  EXPECT_EQ(placeholder(), nullptr);
}

TEST_F(StandInAdsTest, AnAdSkippedOnTheStandInDoesNotPay) {
  AdsManager::SharedInstance();
  standIn().skipShows = true;
  runSeconds(1.2f);
  AdsManager::SharedInstance()->ShowRewardedVideo(record);
  runSeconds(6);
  EXPECT_EQ(results, std::vector<bool>{false});
}

TEST_F(StandInAdsTest, GoingOfflineDuringAShowReportsTheFailedReloadAndRetriesSparingly) {
  AdsManager::SharedInstance();
  runSeconds(1.2f);
  // Set after the first loads have finished, so the ad in hand can still be shown and only the
  // reload at its start fails. Hence the first result is false and the last true.
  standIn().online = false;
  AdsManager::SharedInstance()->ShowRewardedVideo(record);
  runSeconds(6);
  EXPECT_EQ(results.front(), false);
  EXPECT_EQ(results.back(), true);
  runSeconds(10);
  // Sixteen seconds have passed since the show was requested. With waits of 1, 2, 4 and 8 s
  // between attempts, only about five loads fit.
  long failures = std::count(Log::lines().begin(), Log::lines().end(), "OnAdFailedToLoad");
  EXPECT_GE(failures, 4);
  EXPECT_LE(failures, 6) << "a load every half second would fail about 30 times";
}

}  // namespace
}  // namespace dl::test

namespace dl::test {
namespace {

// ---- The desktop's network, which has no ads ---------------------------------

class NoFillAdsTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    // Chosen before the shared instance exists, because the network is picked when that is made.
    AdsManager::PreferStandIn(false);
    writeSettings(R"("AdNetwork_Android_GameId": "7654321", "Ad_Network": "none")");
    copyGameAsset("resources/StandInAdCanvas.json");
    startEngine(kEmptyScene);
  }
  size_t logCount(const std::string& line) const { return std::count(Log::lines().begin(), Log::lines().end(), line); }
};

TEST_F(NoFillAdsTest, ARewardedAdReportsNotCompletedAtOnceAndNothingCoversPlay) {
  AdsManager* ads = AdsManager::SharedInstance();
  runFrames(3);
  EXPECT_EQ(ads->object().getComponent<LocalAdNetwork>(), nullptr);
  EXPECT_EQ(logCount("Ads: load Rewarded_Android"), 1u);
  // Both units fail, the interstitial and the rewarded one, so there are at least two failures.
  EXPECT_GE(logCount("OnAdFailedToLoad"), 2u);
  std::vector<bool> results;
  ads->ShowRewardedVideo([&results](bool isReward) { results.push_back(isReward); });
  ads->ShowAd();
  runFrames(2);
  ASSERT_FALSE(results.empty());  // the failed show, and the reload's failure after it (the manager's rule)
  EXPECT_EQ(std::count(results.begin(), results.end(), true), 0);
  EXPECT_EQ(ads->object().find("StandInAdCanvas"), nullptr);
  EXPECT_EQ(logCount("Ads: show Interstitial_Android"), 1u);
  runFrames(30);  // the failed loads wait their back-off, in real time, before the next
  EXPECT_LE(logCount("Ads: load Rewarded_Android"), 2u);
}

}  // namespace
}  // namespace dl::test
