/*
 * Runs NetService inside a ticking engine against a local HTTPS server. The tests check that
 * engine frames alone carry a request to its callback, and that configure() is accepted only until
 * http() has first been called. Both use the same fetch, so its success or failure shows which
 * settings the client really has.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "platform/EngineFixture.h"
#include "platform/net/LoopbackServer.h"
#include "platform/net/NetService.h"

namespace dl::test {
namespace {

class NetServiceTest : public EngineTest {
 protected:
  NetServiceTest() {
    // The route is added before start(), as LoopbackServer requires.
    server.routes().Get("/hello",
                        [](const httplib::Request&, httplib::Response& r) { r.set_content("dustline", "text/plain"); });
    server.start();
  }

  HttpSettings trusting() {
    HttpSettings settings;
    // The certificate is self-signed, so it serves as its own authority.
    settings.caFile = trustedCertificate().cert.string();
    return settings;
  }

  // Only frames pump the client here: nothing else polls it.
  std::optional<HttpResult> fetchByFrames(NetService& net) {
    std::optional<HttpResult> result;
    Ticket ticket = net.http().get({server.url("/hello")}, [&](const HttpResult& r) { result = r; });
    // 2000 frames with 5 ms sleeps give a reply at least ten seconds to arrive.
    for (int frame = 0; frame < 2000 && !result; ++frame) {
      engine().tick(kFrame);
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return result;
  }

  LoopbackServer server;
  TempDir images;
};

TEST_F(NetServiceTest, TheFrameLoopDeliversRepliesWithTheSettingsGivenBeforeTheFirstRequest) {
  startEngine(R"({"objects": []})");
  NetService& net = engine().system<NetService>();
  EXPECT_FALSE(net.started());
  EXPECT_TRUE(net.configure(trusting(), images.path()));
  auto result = fetchByFrames(net);
  ASSERT_TRUE(result);
  EXPECT_TRUE(result->ok) << result->error;
  EXPECT_EQ(result->body, "dustline");
  EXPECT_EQ(net.images().cachePath("x").parent_path(), images.path());
}

TEST_F(NetServiceTest, SettingsCannotChangeOnceTheClientExists) {
  startEngine(R"({"objects": []})");
  NetService& net = engine().system<NetService>();
  // The returned client is not needed; the call alone makes started() true and fixes the settings.
  net.http();
  EXPECT_TRUE(net.started());
  EXPECT_FALSE(net.configure(trusting(), images.path()));
  auto result = fetchByFrames(net);
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok) << "the test authority came too late to be trusted";
}

}  // namespace
}  // namespace dl::test
