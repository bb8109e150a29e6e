/*
 * Follows a review request from start to end: AppReviewManager gets a client from a factory, asks
 * it for review information and launches the flow when the answer carries error 0. ScriptedClient
 * holds the answer back until the test gives it, and its steps go into a journal shared by the
 * clients, which shows their order. The last test covers the tracking consent manager, whose
 * instance has to survive a scene change.
 */
#include <gtest/gtest.h>

#include "services/AppReviewManager.h"
#include "services/IOSTransparencyTrackingManager.h"
#include "services/ServicesFixture.h"

namespace dl::test {
namespace {

// A review service that answers when the test says so, with an error or with information.
struct ScriptedClient : ReviewClient {
  explicit ScriptedClient(int number, std::vector<std::string>& journal) : number(number), journal(journal) {}
  void RequestReviewFlow(InfoCallback done) override {
    journal.push_back("request " + std::to_string(number));
    // Kept until answer() calls it. A second request to the same client would replace the first
    // callback.
    pending = std::move(done);
  }
  void LaunchReviewFlow(const ReviewInfo& info) override {
    journal.push_back("launch " + std::to_string(number) + " with " + info.token);
  }
  int number;
  // A reference to the fixture's journal, so a client must not be used after the fixture is gone.
  std::vector<std::string>& journal;
  InfoCallback pending;
};

class AppReviewManagerTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    startEngine(kEmptyScene);
    // Each attempt gets a new client whose number is its index in clients, since the size is read
    // before the push. The vector shares ownership, so a test can still answer after the manager
    // has let go.
    AppReviewManager::UseClients([this] {
      clients.push_back(std::make_shared<ScriptedClient>(static_cast<int>(clients.size()), journal));
      return clients.back();
    });
  }
  void TearDown() override {
    AppReviewManager::UseClients(nullptr);
    ServicesTest::TearDown();
  }

  // A client that outlives its attempt must not keep the attempt's callback.
  void answer(size_t client, int error) {
    auto done = std::move(clients[client]->pending);
    done(error, ReviewInfo{"info" + std::to_string(client)});
  }

  std::vector<std::string> journal;
  std::vector<std::shared_ptr<ScriptedClient>> clients;
};

TEST_F(AppReviewManagerTest, EachRequestIsAnAttemptWithItsOwnClient) {
  AppReviewManager::Request();
  AppReviewManager::Request();
  // Answering in reverse order shows that the attempts do not share state: client 1 launches
  // first, with its own token.
  answer(1, 0);
  answer(0, 0);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"request 0", "request 1", "launch 1 with info1", "launch 0 with info0"}));
}

TEST_F(AppReviewManagerTest, AnErrorEndsTheAttemptWithoutALaunchOrALogLine) {
  AppReviewManager::Request();
  // Drops what was logged up to here, so the empty log below speaks for the answer alone.
  Log::clear();
  answer(0, 3);
  EXPECT_EQ(journal, std::vector<std::string>{"request 0"});
  EXPECT_TRUE(Log::lines().empty());
}

TEST_F(AppReviewManagerTest, WithoutAServiceTheAttemptEndsQuietly) {
  AppReviewManager::UseClients([] { return std::shared_ptr<ReviewClient>(); });
  AppReviewManager::Request();
  EXPECT_TRUE(Log::lines().empty());
}

TEST_F(AppReviewManagerTest, TheStandInLogsTheFlowItWouldShow) {
  AppReviewManager::UseClients(nullptr);
  AppReviewManager::Request();
  EXPECT_EQ(Log::lines(), (std::vector<std::string>{"Review flow requested", "Review prompt shown"}));
}

TEST_F(AppReviewManagerTest, TrackingConsentOutlivesScenesAndAsksAsOftenAsCalled) {
  IOSTransparencyTrackingManager* tracking = IOSTransparencyTrackingManager::SharedInstance();
  EXPECT_EQ(tracking->object().name, "IOSTransparencyTrackingManager");
  engine().loadSceneNow(assets.write("scenes/other.json", kEmptyScene));
  EXPECT_EQ(IOSTransparencyTrackingManager::SharedInstance(), tracking);
  // Two calls give two log lines, so the manager does not remember having asked.
  tracking->RequestTracking();
  tracking->RequestTracking();
  EXPECT_EQ(std::count(Log::lines().begin(), Log::lines().end(), "Tracking consent: nothing to ask on this platform"),
            2);
}

}  // namespace
}  // namespace dl::test
