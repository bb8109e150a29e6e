#pragma once
// HTTP and HTTPS GET requests that never hold up the frame. Transfers run on a
// worker thread; their answers wait in a queue until the engine calls poll()
// once per frame, so every callback runs on the main thread.
//
//   Ticket ticket = http.get({url, {{"id", "2"}}}, [](const HttpResult& r) { ... });
//   ...
//   http.poll();  // from the frame loop
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/net/Ticket.h"

namespace dl {

struct HttpSettings {
  /// Generous, so a slow mobile link still gets through; running out is a failure.
  std::chrono::milliseconds connectTimeout{15'000};
  std::chrono::milliseconds totalTimeout{60'000};
  /// Extra trusted authority (a PEM file); empty trusts only the system's authorities.
  std::string caFile;
  /// A reply longer than this fails instead of filling memory.
  std::size_t maxBodyBytes = std::size_t{64} << 20;
};

struct HttpHeader {
  std::string name;
  std::string value;
};

struct HttpRequest {
  HttpRequest() = default;
  HttpRequest(std::string address, std::vector<HttpHeader> extraHeaders = {})
      : url(std::move(address)), headers(std::move(extraHeaders)) {}

  std::string url;  // http:// or https:// only
  std::vector<HttpHeader> headers;
  /// Optional: percent of the body received, when the server announced its length.
  std::function<void(int percent)> onProgress;
};

struct HttpResult {
  bool ok = false;     // transfer completed with a status below 400
  long status = 0;     // 0 when no answer arrived
  std::string body;
  std::string error;   // why it failed; empty on success
};

class HttpClient {
 public:
  using Callback = std::function<void(const HttpResult&)>;

  explicit HttpClient(HttpSettings settings = {});
  /// Joins the worker at once, aborting transfers in flight; pending callbacks never run.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  /// Starts a GET. `done` runs exactly once from a later poll() unless the ticket
  /// is cancelled first; a refused address fails at the next poll().
  [[nodiscard]] Ticket get(HttpRequest request, Callback done);
  /// The same, guarded by a flag the caller already holds a Ticket for, so that
  /// several steps of one job share one cancellation (never null).
  void get(HttpRequest request, Callback done, CancelFlagPtr flag);

  /// Runs `work` on the network worker (it must touch only data it owns and must
  /// not throw), then `done` on the main thread from a later poll(). Keeps disk
  /// reads and decoding off the frame without a second queue to pump.
  void runOnWorker(std::function<void()> work, std::function<void()> done, CancelFlagPtr flag);

  /// Hands finished work to its callbacks; call once per frame from the main thread.
  void poll();

  /// A replay: no request leaves the machine and worker jobs run at once; each request
  /// waits for a reply fed to it, each job for a fed end, as the recorded run met them.
  static void setReplayed(bool replayed);
  static bool replayed();
  /// The reply to the oldest waiting request for `url`, handed over at the next poll
  /// that finds one (replies for one address go in the order fed).
  static void feedReply(std::string url, HttpResult result);
  /// The end of the oldest waiting worker job, at the next poll.
  static void feedWorkDone();

 private:
  class Worker;
  struct Event;
  struct Pending {
    CancelFlagPtr flag;
    Callback done;
    std::function<void(int)> progress;
    std::string url;    // empty for a worker job
    bool work = false;  // a worker job
  };

  std::uint64_t track(Pending pending);
  void deliver(Event& event);
  void deliverReplayed();

  std::uint64_t nextId_ = 1;
  std::unordered_map<std::uint64_t, Pending> pending_;  // main thread only
  std::unique_ptr<Worker> worker_;                      // declared last: stops first
};

}  // namespace dl
