#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/net/LoopbackServer.h"

namespace dl {
namespace {

using test::LoopbackServer;
using test::pumpUntil;

HttpSettings trustingTestAuthority() {
  HttpSettings settings;
  // Without this file the client does not accept the test server's certificate, as the default
  // client in the certificate test shows.
  settings.caFile = test::trustedCertificate().cert.string();
  return settings;
}

std::optional<HttpResult> fetch(HttpClient& client, HttpRequest request) {
  std::optional<HttpResult> result;
  // The ticket must stay in scope, since dropping it cancels the request. Being declared after
  // `result`, it is destroyed first, so after a time-out no callback can write to a dead variable.
  Ticket ticket = client.get(std::move(request), [&](const HttpResult& r) { result = r; });
  if (!pumpUntil(client, [&] { return result.has_value(); })) ADD_FAILURE() << "no answer in time";
  return result;
}

// Holds the reply to "/slow" until the test lets it go.
struct Gate {
  // Atomic because the server's thread and the test's thread both use them.
  std::atomic<bool> entered{false};
  std::atomic<bool> released{false};
  std::atomic<bool> answered{false};

  void hold(httplib::Response& response) {
    entered = true;
    // Gives up after 2000 waits of 5 ms, about 10 seconds, so a test that fails before the release
    // does not block the server for good.
    for (int i = 0; i < 2000 && !released; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    response.set_content("late", "text/plain");
    // Set once the content is filled in, but before the server has sent it; the client may still
    // be waiting at that point.
    answered = true;
  }
};

class HttpClientTest : public ::testing::Test {
 protected:
  HttpClientTest() {
    auto& routes = server.routes();
    routes.Get("/hello", [](const httplib::Request&, httplib::Response& r) { r.set_content("dustline", "text/plain"); });
    routes.Get("/empty", [](const httplib::Request&, httplib::Response& r) { r.set_content("", "text/plain"); });
    routes.Get("/broken", [](const httplib::Request&, httplib::Response& r) {
      r.status = 500;
      r.set_content("engine stalled", "text/plain");
    });
    routes.Get("/echo", [](const httplib::Request& q, httplib::Response& r) {
      r.set_content("id=" + q.get_header_value("id") + ";type=" + q.get_header_value("Content-Type"), "text/plain");
    });
    routes.Get("/big", [](const httplib::Request&, httplib::Response& r) {
      r.set_content(std::string(1 << 20, 'x'), "application/octet-stream");
    });
    routes.Get("/slow", [this](const httplib::Request&, httplib::Response& r) { gate.hold(r); });
    server.start();
  }

  // Members are destroyed in reverse order: the client goes first, then the server, and the gate
  // last because the "/slow" handler uses it.
  Gate gate;
  LoopbackServer server;
  HttpClient client{trustingTestAuthority()};
};

struct ReplyCase {
  const char* path;
  bool ok;
  long status;
  const char* body;
};

class HttpClientReplyTest : public HttpClientTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(HttpClientReplyTest, ReportsStatusBodyAndWhetherItFailed) {
  const ReplyCase& expected = GetParam();
  const auto result = fetch(client, {server.url(expected.path)});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->ok, expected.ok);
  EXPECT_EQ(result->status, expected.status);
  EXPECT_EQ(result->body, expected.body);
  // A 404 or 500 counts as a failure and carries an error text, though its status and body are
  // passed on.
  EXPECT_EQ(result->error.empty(), expected.ok) << result->error;
}

INSTANTIATE_TEST_SUITE_P(Replies, HttpClientReplyTest,
                         ::testing::Values(ReplyCase{"/hello", true, 200, "dustline"},
                                           ReplyCase{"/empty", true, 200, ""},
                                           ReplyCase{"/missing", false, 404, ""},
                                           ReplyCase{"/broken", false, 500, "engine stalled"}),
                         [](const auto& info) { return std::string(info.param.path).substr(1); });

TEST_F(HttpClientTest, SendsCustomHeaders) {
  const auto result = fetch(client, {server.url("/echo"), {{"Content-Type", "application/json"}, {"id", "0"}}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->body, "id=0;type=application/json");
}

TEST_F(HttpClientTest, CertificateFromAnUntrustedAuthorityIsRefused) {
  LoopbackServer stranger(test::untrustedCertificate());
  stranger.routes().Get("/hello", [](const httplib::Request&, httplib::Response& r) { r.set_content("x", "text/plain"); });
  stranger.start();
  HttpClient systemTrustOnly;
  // Covers both mismatches: a client that trusts the test authority meets a stranger's
  // certificate, and a client with default trust meets the test server's.
  for (auto [http, url] : {std::pair{&client, stranger.url("/hello")}, std::pair{&systemTrustOnly, server.url("/hello")}}) {
    const auto result = fetch(*http, {url});
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->ok) << url;
    // Zero means that no HTTP reply was accepted. The handlers would have answered with a body, so
    // an empty one shows that nothing got through.
    EXPECT_EQ(result->status, 0);
    EXPECT_FALSE(result->error.empty());
    EXPECT_TRUE(result->body.empty());
  }
}

struct FaultyCertificate {
  const char* name;
  const test::TestCertificate& (*certificate)();
  const char* reason;  // part of the error
};

class HttpClientFaultyCertificateTest : public ::testing::TestWithParam<FaultyCertificate> {};

// Trusting the certificate's maker is not enough: its name and dates must hold too.
TEST_P(HttpClientFaultyCertificateTest, IsRefusedEvenFromATrustedAuthority) {
  const test::TestCertificate& certificate = GetParam().certificate();
  LoopbackServer faulty(certificate);
  bool served = false;
  faulty.routes().Get("/hello", [&](const httplib::Request&, httplib::Response& r) {
    served = true;
    r.set_content("x", "text/plain");
  });
  faulty.start();
  HttpSettings settings;
  settings.caFile = certificate.cert.string();
  HttpClient trusting(settings);
  const auto result = fetch(trusting, {faulty.url("/hello")});
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok);
  EXPECT_EQ(result->status, 0);
  EXPECT_TRUE(result->body.empty());
  EXPECT_NE(result->error.find(GetParam().reason), std::string::npos) << result->error;
  EXPECT_FALSE(served);
}

INSTANTIATE_TEST_SUITE_P(Certificates, HttpClientFaultyCertificateTest,
                         ::testing::Values(FaultyCertificate{"WrongHostName", &test::wrongHostCertificate, "host name"},
                                           FaultyCertificate{"Expired", &test::expiredCertificate, "expired"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HttpClientRedirectTest, HttpsIsRedirectedOnlyToHttps) {
  std::atomic<int> plainHits{0};
  LoopbackServer plain{LoopbackServer::PlainHttp{}};
  plain.routes().Get("/hello", [&](const httplib::Request&, httplib::Response& r) {
    ++plainHits;
    r.set_content("plain", "text/plain");
  });
  plain.start();
  LoopbackServer secure;
  secure.routes().Get("/hello", [](const httplib::Request&, httplib::Response& r) { r.set_content("secure", "text/plain"); });
  secure.routes().Get("/to-https", [&](const httplib::Request&, httplib::Response& r) { r.set_redirect(secure.url("/hello")); });
  secure.routes().Get("/to-http", [&](const httplib::Request&, httplib::Response& r) { r.set_redirect(plain.url("/hello")); });
  secure.start();
  HttpClient client(trustingTestAuthority());

  const auto followed = fetch(client, {secure.url("/to-https")});
  ASSERT_TRUE(followed);
  EXPECT_TRUE(followed->ok) << followed->error;
  EXPECT_EQ(followed->body, "secure");

  const auto downgraded = fetch(client, {secure.url("/to-http")});
  ASSERT_TRUE(downgraded);
  EXPECT_FALSE(downgraded->ok);
  EXPECT_FALSE(downgraded->error.empty());
  EXPECT_EQ(plainHits, 0) << "the plain http address was fetched";

  const auto direct = fetch(client, {plain.url("/hello")});  // the plain server itself answers
  ASSERT_TRUE(direct);
  EXPECT_EQ(direct->body, "plain");
}

// A server that sends a byte every two seconds holds the transfer until its time-out,
// while the frames go on.
TEST(HttpClientDripTest, ADrippingServerEndsAtTheTransferTimeOutWithoutHoldingUpTheFrames) {
  LoopbackServer drip;
  drip.routes().Get("/drip", [](const httplib::Request&, httplib::Response& r) {
    r.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
      if (!sink.write("x", 1)) return false;
      for (int i = 0; i < 40 && sink.is_writable(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
      return true;
    });
  });
  drip.start();
  HttpSettings settings = trustingTestAuthority();
  settings.totalTimeout = std::chrono::milliseconds(1500);
  HttpClient client(settings);
  std::optional<HttpResult> result;
  int frames = 0;
  Ticket ticket = client.get({drip.url("/drip")}, [&](const HttpResult& r) { result = r; });
  ASSERT_TRUE(pumpUntil(client, [&] {
    ++frames;
    return result.has_value();
  }));
  EXPECT_FALSE(result->ok);
  EXPECT_NE(result->error.find("timed out"), std::string::npos) << result->error;
  EXPECT_GT(frames, 10) << "the frame loop waited for the transfer";
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut) {
  test::SilentListener silent;
  HttpSettings settings = trustingTestAuthority();
  settings.connectTimeout = std::chrono::seconds(1);
  settings.totalTimeout = std::chrono::seconds(1);
  HttpClient impatient(settings);
  const auto result = fetch(impatient, {silent.url()});
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok);
  EXPECT_FALSE(result->error.empty());
}

TEST_F(HttpClientTest, ReplyLongerThanTheLimitFails) {
  HttpSettings settings = trustingTestAuthority();
  // The body "dustline" is 8 bytes, twice this limit.
  settings.maxBodyBytes = 4;
  HttpClient thrifty(settings);
  const auto result = fetch(thrifty, {server.url("/hello")});
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok);
  EXPECT_NE(result->error.find("longer"), std::string::npos) << result->error;
}

TEST_F(HttpClientTest, ProgressClimbsToOneHundredPercent) {
  std::vector<int> percents;
  HttpRequest request(server.url("/big"));
  request.onProgress = [&](int percent) { percents.push_back(percent); };
  const auto result = fetch(client, request);
  ASSERT_TRUE(result && result->ok);
  ASSERT_FALSE(percents.empty());
  // Equal neighbours count as sorted, so the same percentage may be reported more than once.
  EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
  EXPECT_EQ(percents.back(), 100);
}

// A proxy from the environment must never see loopback traffic.
TEST_F(HttpClientTest, LoopbackAddressesBypassTheEnvironmentProxy) {
  const char* names[] = {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"};
  // The test runs no proxy at this address, so a request sent there would fail instead of reaching
  // the server.
  for (const char* name : names) setenv(name, "http://127.0.0.1:9", 1);
  std::vector<std::optional<HttpResult>> results;
  for (const char* host : {"127.0.0.1", "localhost"}) results.push_back(fetch(client, {server.url("/hello", host)}));
  // The environment belongs to the whole process, so it is restored before the assertions, which
  // can return early.
  for (const char* name : names) unsetenv(name);
  for (const auto& result : results) {
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->ok) << result->error;
  }
}

struct RefusedCase {
  const char* name;
  HttpRequest request;
};

class HttpClientRefusalTest : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(HttpClientRefusalTest, FailsAtTheNextPollWithoutCallingBackInside) {
  HttpClient client;
  std::optional<HttpResult> result;
  Ticket ticket = client.get(GetParam().request, [&](const HttpResult& r) { result = r; });
  EXPECT_FALSE(result) << "called back from inside get()";
  // A refused address never reaches the network, so a single poll has to be enough to deliver the
  // failure.
  client.poll();
  ASSERT_TRUE(result);
  EXPECT_FALSE(result->ok);
  EXPECT_EQ(result->status, 0);
  EXPECT_FALSE(result->error.empty());
}

// In the last case the address is fine but a header value holds a line break, which would split
// one header into two if it were sent.
INSTANTIATE_TEST_SUITE_P(
    Addresses, HttpClientRefusalTest,
    ::testing::Values(RefusedCase{"ftp", {"ftp://127.0.0.1/ad.png"}}, RefusedCase{"file", {"file:///etc/passwd"}},
                      RefusedCase{"javascript", {"javascript:alert(1)"}}, RefusedCase{"noScheme", {"127.0.0.1/ad"}},
                      RefusedCase{"empty", {""}},
                      RefusedCase{"headerLineBreak", {"https://127.0.0.1/", {{"id", "2\r\nX-Evil: 1"}}}}),
    [](const auto& info) { return std::string(info.param.name); });

class HttpClientCancelTest : public HttpClientTest, public ::testing::WithParamInterface<bool> {};

TEST_P(HttpClientCancelTest, CancelledRequestNeverCallsBack) {
  const bool dropTicket = GetParam();
  bool called = false;
  auto ticket = std::make_unique<Ticket>(client.get({server.url("/slow")}, [&](const HttpResult&) { called = true; }));
  // Cancelling has to wait until the handler is entered, or the request might be stopped before it
  // was ever sent.
  ASSERT_TRUE(pumpUntil(client, [&] { return gate.entered.load(); }));
  if (dropTicket)
    ticket.reset();
  else
    ticket->cancel();
  gate.released = true;
  ASSERT_TRUE(pumpUntil(client, [&] { return gate.answered.load(); }));
  // A full round trip after the late reply, followed by 20 polls, gives a wrongly kept callback
  // time to show itself.
  ASSERT_TRUE(fetch(client, {server.url("/hello")}));
  for (int frame = 0; frame < 20; ++frame) client.poll();
  EXPECT_FALSE(called);
}

INSTANTIATE_TEST_SUITE_P(ByCancelOrByDroppingTheTicket, HttpClientCancelTest, ::testing::Bool());

TEST_F(HttpClientTest, DestroyingTheClientMidRequestReleasesTheCallbackUncalled) {
  test::SilentListener silent;
  auto sentinel = std::make_shared<int>(0);
  bool called = false;
  // Declared outside the block so that it outlives the client; its destructor then runs with the
  // client already gone.
  Ticket ticket;
  {
    HttpClient doomed;  // default time-outs: shutting down must not wait for them
    ticket = doomed.get({silent.url()}, [&called, sentinel](const HttpResult&) { called = true; });
    for (int frame = 0; frame < 20; ++frame) {  // long enough for the connection to open
      doomed.poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  EXPECT_FALSE(called);
  // The callback held a second reference. A count of 1 shows that its captures were freed along
  // with the client.
  EXPECT_EQ(sentinel.use_count(), 1);
}

}  // namespace
}  // namespace dl
