/*
 * Exercises the web request manager against real loopback servers, covering success, HTTP errors,
 * a refused certificate, a time-out and a scene change in mid-request. The fixture writes settings
 * that point at its own service and trust its certificate, and a test may rewrite them before
 * begin() starts the engine. Replies come from another thread, so tests pump frames until a
 * condition holds and then check the captured reply and the log.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/net/LoopbackServer.h"
#include "platform/settings/Settings.h"
#include "services/ServicesFixture.h"
#include "services/WebRequestManager.h"

namespace dl::test {
namespace {

// The loopback service; "/api/slow" answers only once the test lets it go.
class AdService {
 public:
  AdService() {
    auto& routes = server.routes();
    // Echoes the request's headers in the body, so a test can tell from the reply what was sent.
    // The id goes in without quotes: a header of 0 comes back as the number 0.
    routes.Get("/api/getAdWithId", [](const httplib::Request& q, httplib::Response& r) {
      r.set_content(
          R"({"id": )" + q.get_header_value("id") + R"(, "type": ")" + q.get_header_value("Content-Type") + "\"}",
          "application/json");
    });
    routes.Get("/api/empty", [](const httplib::Request&, httplib::Response& r) { r.set_content("", "text/plain"); });
    routes.Get("/api/slow", [this](const httplib::Request&, httplib::Response& r) {
      entered = true;
      // Waits at most 2000 times 5 ms, about ten seconds, so a test that fails before releasing it
      // cannot hold the handler forever.
      for (int i = 0; i < 2000 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      r.set_content("late", "text/plain");
      answered = true;
    });
    server.start();
  }
  // Runs before the members are destroyed, so a handler still waiting in the slow route is let go
  // before the server is torn down.
  ~AdService() { released = true; }

  std::string base() const { return server.url("/api/"); }

  std::atomic<bool> entered{false}, released{false}, answered{false};
  // Declared last so that it is destroyed first, while the flags its handlers use still exist.
  LoopbackServer server;
};

class WebRequestManagerTest : public ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    useSettings(service.base(), trustedCertificate().cert.string());
    assets.addScene("other.json", R"({"objects": [{"name": "Other"}]})");
  }

  // Kept apart from SetUp so that a test can change the settings before the engine starts.
  void begin() { startEngine(kEmptyScene); }

  void useSettings(const std::string& base, const std::string& authority, float connectSeconds = 15) {
    writeSettings("\"BaseURL\": \"" + base + "\", \"Web_Trusted_Authority_File\": \"" + authority +
                  "\", \"Web_Connect_Timeout_Seconds\": " + std::to_string(connectSeconds));
  }

  /// Starts a GET of `path` on the loopback service and pumps until it is logged as done.
  void get(const std::string& url) {
    WebRequestManager::SharedInstance()->GetRequest(url, "id", "2", [this](const std::string& body) { reply = body; });
    // Waits for the request to end rather than for a reply, since a failed request never calls the
    // callback and would otherwise use up the whole ten-second limit.
    EXPECT_TRUE(pumpUntil([] { return WebRequestManager::SharedInstance()->requestsInFlight() == 0; }));
  }

  AdService service;
  // Unset means the callback never ran, which keeps that case distinct from a callback given empty
  // text.
  std::optional<std::string> reply;
};

TEST_F(WebRequestManagerTest, AnAdRequestSendsTheTwoHeadersAndHandsOverTheBody) {
  begin();
  WebRequestManager::SharedInstance()->GetInHouseAdWebRequest("0", [this](const std::string& body) { reply = body; });
  ASSERT_TRUE(pumpUntil([this] { return reply.has_value(); }));
  EXPECT_EQ(*reply, R"({"id": 0, "type": "application/json"})");
  EXPECT_TRUE(logged("All OK"));
  EXPECT_TRUE(logged("Status Code: 200"));
}

// The desktop ships no address: the request fails at once, inside the game, and nothing
// is looked up; the player who has an address gives it in the settings.
TEST_F(WebRequestManagerTest, TheShippedSettingsSendNothingUntilThePlayerGivesAnAddress) {
  std::ifstream shipped(std::filesystem::path(DUSTLINE_ASSETS_DIR) / "resources/BrambleSettings.json");
  ASSERT_EQ(nlohmann::json::parse(shipped)["settings"]["BaseURL"], "");
  useSettings("", trustedCertificate().cert.string());
  begin();
  WebRequestManager::SharedInstance()->GetInHouseAdWebRequest("2", [this](const std::string& body) { reply = body; });
  ASSERT_TRUE(pumpUntil([] { return WebRequestManager::SharedInstance()->requestsInFlight() == 0; }));
  EXPECT_TRUE(logged("Erro: "));
  EXPECT_FALSE(reply.has_value());

  Settings own;
  // The engine keeps running and the scene stays the same, so the saved address has to be picked
  // up when the next request is made.
  own.servicesUrl = service.base();
  Settings::save(own);
  WebRequestManager::SharedInstance()->GetInHouseAdWebRequest("2", [this](const std::string& body) { reply = body; });
  ASSERT_TRUE(pumpUntil([this] { return reply.has_value(); }));
  EXPECT_EQ(*reply, R"({"id": 2, "type": "application/json"})");
}

TEST_F(WebRequestManagerTest, AnEmptyReplyReachesTheCallbackAsEmptyText) {
  begin();
  get(service.server.url("/api/empty"));
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(*reply, "");
}

TEST_F(WebRequestManagerTest, AnHttpErrorIsLoggedAndNeverReachesTheCallback) {
  begin();
  get(service.server.url("/api/missing"));
  EXPECT_FALSE(reply.has_value());
  EXPECT_TRUE(logged("Erro: HTTP status 404"));
  EXPECT_FALSE(logged("All OK"));
}

TEST_F(WebRequestManagerTest, ACertificateOfAnUntrustedAuthorityIsRefused) {
  begin();
  // This server would answer with a valid body, so a missing reply means that the connection was
  // refused over its certificate, which the configured authority does not vouch for.
  LoopbackServer stranger(untrustedCertificate());
  stranger.routes().Get("/api/getAdWithId",
                        [](const httplib::Request&, httplib::Response& r) { r.set_content("{}", "application/json"); });
  stranger.start();
  get(stranger.url("/api/getAdWithId"));
  EXPECT_FALSE(reply.has_value());
  EXPECT_TRUE(logged("Erro: "));
}

TEST_F(WebRequestManagerTest, AServerThatNeverAnswersFailsOnceTheConnectTimeOutRunsOut) {
  SilentListener silent;
  // One second instead of the default 15, because the pump gives up after ten seconds and would
  // report failure before the time-out was reached.
  useSettings(silent.url(), trustedCertificate().cert.string(), 1);
  begin();
  get(silent.url() + "getAdWithId");
  EXPECT_FALSE(reply.has_value());
  EXPECT_TRUE(logged("Erro: "));
}

TEST_F(WebRequestManagerTest, ASceneChangeWhileARequestIsInFlightEndsItSilently) {
  begin();
  WebRequestManager* first = WebRequestManager::SharedInstance();
  first->GetRequest(service.server.url("/api/slow"), "id", "1", [this](const std::string& body) { reply = body; });
  // Makes sure the request has reached the server before the scene changes; otherwise the test
  // might cancel something that was never sent.
  ASSERT_TRUE(pumpUntil([this] { return service.entered.load(); }));
  engine().loadScene(0);
  runFrames(1);
  // Released only after the change, so the answer arrives when the scene that asked for it is
  // gone.
  service.released = true;
  ASSERT_TRUE(pumpUntil([this] { return service.answered.load(); }));
  // Gives a late reply the chance to be delivered, so that the silence checked below means
  // something.
  runFrames(5);
  EXPECT_FALSE(reply.has_value());
  EXPECT_FALSE(logged("Erro: "));
  EXPECT_FALSE(logged("All OK"));
  // Fetched afresh because the earlier pointer belonged to the old scene; the new manager starts
  // with no requests carried over.
  WebRequestManager* second = WebRequestManager::SharedInstance();
  EXPECT_EQ(second->object().scene(), engine().activeScene());
  EXPECT_EQ(second->requestsInFlight(), 0u);
}

}  // namespace
}  // namespace dl::test
