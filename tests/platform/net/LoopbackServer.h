#pragma once
// Loopback servers for the network kit's tests: an HTTPS server with a
// certificate made for 127.0.0.1 (or a faulty one), a plain HTTP server, and a
// listener that never answers.
#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

namespace dl {
class HttpClient;
}

namespace dl::test {

struct TestCertificate {
  std::filesystem::path cert;
  std::filesystem::path key;
};

/// Self-signed certificates for 127.0.0.1 and localhost, made once per test
/// process with the openssl command; the client is told to trust only the first.
const TestCertificate& trustedCertificate();
const TestCertificate& untrustedCertificate();
/// Made for the name elsewhere.example only; trust it to see the host name refused.
const TestCertificate& wrongHostCertificate();
/// For 127.0.0.1, but valid only for January 2020; trust it to see the date refused.
const TestCertificate& expiredCertificate();

/// A fresh empty directory, removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

class LoopbackServer {
 public:
  struct PlainHttp {};

  explicit LoopbackServer(const TestCertificate& certificate = trustedCertificate());
  explicit LoopbackServer(PlainHttp);
  ~LoopbackServer();

  /// Add handlers before start().
  httplib::Server& routes() { return *server_; }
  void start();
  void stop();
  std::string url(const std::string& path, const std::string& host = "127.0.0.1") const;

 private:
  std::unique_ptr<httplib::Server> server_;
  std::string scheme_;
  int port_ = 0;
  std::thread thread_;
};

/// Accepts connections into its backlog and never says a word.
class SilentListener {
 public:
  SilentListener();
  ~SilentListener();
  std::string url() const;

 private:
  int socket_ = -1;
  int port_ = 0;
};

/// Polls `client` like the frame loop does until `done` holds or ten seconds
/// pass; false on the time limit.
bool pumpUntil(HttpClient& client, const std::function<bool()>& done);

}  // namespace dl::test
