/*
 * Provides what the network tests talk to: freshly made certificates, temporary directories, an
 * HTTP or HTTPS server on its own thread, and a socket that never answers. Certificates are made
 * on first use and kept in one directory until the process ends. A server takes its routes first,
 * then start() binds a free port and returns once it is listening; url() is meaningful from then
 * on. pumpUntil() drives the client on the test's thread while the server answers on others.
 */
#include "platform/net/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "platform/net/HttpClient.h"

namespace dl::test {

namespace {

constexpr auto kPumpLimit = std::chrono::seconds(10);
constexpr auto kFrame = std::chrono::milliseconds(5);

// `names` are the subject alternative names; `madeAt`, when given, is the date the
// certificate is made on (by faketime), which it is valid from for 30 days.
TestCertificate makeCertificate(const std::filesystem::path& dir, const std::string& name,
                                const std::string& names = "IP:127.0.0.1,DNS:localhost",
                                const std::string& madeAt = "") {
  // The paths go into a shell command within single quotes, so neither `dir` nor `name` may
  // contain one. "trusted" gives trusted-cert.pem and trusted-key.pem. The -nodes option leaves
  // the key without a passphrase, so the server can load it unattended.
  TestCertificate made{dir / (name + "-cert.pem"), dir / (name + "-key.pem")};
  const std::string clock = madeAt.empty() ? "" : "faketime '" + madeAt + "' ";
  const std::string command = clock + "openssl req -x509 -newkey rsa:2048 -sha256 -days 30 -nodes -keyout '" +
                              made.key.string() + "' -out '" + made.cert.string() +
                              "' -subj '/CN=dustline-test' -addext 'subjectAltName=" + names + "' >/dev/null 2>&1";
  // The command's output is discarded, so its exit status is the only sign of failure. After a
  // throw the caller's static stays unset, and the next call tries again.
  if (std::system(command.c_str()) != 0) throw std::runtime_error("openssl could not make a test certificate");
  return made;
}

const std::filesystem::path& certificateDir() {
  static const TempDir dir;
  return dir.path();
}

}  // namespace

const TestCertificate& trustedCertificate() {
  static const TestCertificate made = makeCertificate(certificateDir(), "trusted");
  return made;
}

// Carries the same host names as the trusted one, so a client can refuse it only for want of
// trust.
const TestCertificate& untrustedCertificate() {
  static const TestCertificate made = makeCertificate(certificateDir(), "untrusted");
  return made;
}

const TestCertificate& wrongHostCertificate() {
  static const TestCertificate made = makeCertificate(certificateDir(), "wrong-host", "DNS:elsewhere.example");
  return made;
}

const TestCertificate& expiredCertificate() {
  static const TestCertificate made =
      makeCertificate(certificateDir(), "expired", "IP:127.0.0.1,DNS:localhost", "2020-01-01 00:00:00");
  return made;
}

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "dustline-net-XXXXXX").string();
  // mkdtemp replaces the six X's inside the string itself, so `pattern` holds the real name
  // afterwards.
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary directory");
  path_ = pattern;
}

TempDir::~TempDir() {
  // The error_code overload keeps a failed removal from throwing out of a destructor.
  std::error_code error;
  std::filesystem::remove_all(path_, error);
}

LoopbackServer::LoopbackServer(const TestCertificate& certificate)
    : server_(std::make_unique<httplib::SSLServer>(certificate.cert.c_str(), certificate.key.c_str())),
      scheme_("https") {
  if (!server_->is_valid()) throw std::runtime_error("test server rejected its certificate");
  server_->set_keep_alive_max_count(1);  // so that stop() need not wait out idle connections
}

LoopbackServer::LoopbackServer(PlainHttp) : server_(std::make_unique<httplib::Server>()), scheme_("http") {
  server_->set_keep_alive_max_count(1);
}

LoopbackServer::~LoopbackServer() { stop(); }

void LoopbackServer::start() {
  // Binding happens on the calling thread so that the port is known before anything asks for a
  // URL; listening blocks and so gets its own thread.
  port_ = server_->bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test server could not bind");
  thread_ = std::thread([this] { server_->listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + kPumpLimit;
  // Waiting here means that a request sent right after start() finds a server, and that stop() has
  // a running one to end.
  while (!server_->is_running()) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("test server did not start");
    std::this_thread::sleep_for(kFrame);
  }
}

// May be called repeatedly: after the join the thread is no longer joinable, so a later call or
// the destructor returns at once. The port is kept, and url() still gives the same address for a
// stopped server.
void LoopbackServer::stop() {
  if (!thread_.joinable()) return;
  server_->stop();
  thread_.join();
}

std::string LoopbackServer::url(const std::string& path, const std::string& host) const {
  return scheme_ + "://" + host + ":" + std::to_string(port_) + path;
}

// Port 0 in the zeroed address lets the system pick a free one, which getsockname reads back. The
// kernel completes connections into the backlog without accept(), so a client connects and then
// waits for a TLS reply that never comes.
SilentListener::SilentListener() : socket_(::socket(AF_INET, SOCK_STREAM, 0)) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(socket_, 8) != 0 ||
      ::getsockname(socket_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    throw std::runtime_error("silent listener could not listen");
  port_ = ntohs(address.sin_port);
}

SilentListener::~SilentListener() { ::close(socket_); }

std::string SilentListener::url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

bool pumpUntil(HttpClient& client, const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + kPumpLimit;
  // The condition is tested before the clock, so one fulfilled by the last poll still counts as
  // success, and one that already holds returns without polling.
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    client.poll();
    std::this_thread::sleep_for(kFrame);
  }
  return true;
}

}  // namespace dl::test
