/*
 * Carries GET requests and small jobs from the main thread to one worker thread and brings their
 * ends back as callbacks. get() and runOnWorker() store the callbacks in pending_ under a new id,
 * then queue a job; the worker runs it, through a curl multi handle or by calling the work, and
 * posts an event with that id. poll() takes the events and finds the callbacks again by id. The
 * two queues between the threads are guarded by one mutex. In a replay nothing is queued for the
 * worker, and the ends come from feedReply() and feedWorkDone().
 */
#include "platform/net/HttpClient.h"

#include <arpa/inet.h>
#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

#include "platform/scenario/Recording.h"

namespace dl {

namespace {

// How long the worker sleeps when nothing happens; bounds how late it notices a
// cancelled transfer that receives no data.
constexpr int kIdleWaitMs = 100;
constexpr long kMaxRedirects = 5;

std::once_flag curlInitOnce;

std::string lowercase(std::string text) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which bytes
  // above 127 have where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// Loopback requests skip any proxy from the environment, which would otherwise
// receive (and usually refuse) traffic meant for this machine.
bool isLoopbackHost(const std::string& host) {
  const std::string name = lowercase(host);
  // curl hands out an IPv6 host with its brackets, so they are part of the comparison.
  if (name == "localhost" || name == "[::1]") return true;
  in_addr address{};
  return inet_pton(AF_INET, name.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

// curl allocates the text and wants it back through curl_free, so it is copied first. A part that
// cannot be read gives an empty string.
std::string urlPart(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK) return {};
  std::string result = text;
  curl_free(text);
  return result;
}

struct UrlCheck {
  std::string error;  // empty: may be fetched
  bool loopback = false;
  bool secure = false;  // https: redirects may lead only to https
};

// With flags 0 curl's parser guesses no scheme: "host/path" is an error, not an http address.
UrlCheck checkUrl(const std::string& address) {
  std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), curl_url_cleanup);
  const CURLUcode code = curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0);
  if (code != CURLUE_OK) return {"bad address \"" + address + "\": " + curl_url_strerror(code)};
  const std::string scheme = urlPart(url.get(), CURLUPART_SCHEME);
  if (scheme != "http" && scheme != "https") return {"only http and https addresses are fetched: " + address};
  return {{}, isLoopbackHost(urlPart(url.get(), CURLUPART_HOST)), scheme == "https"};
}

// A line break inside a header would let a value smuggle in headers of its own.
bool hasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

// The first bad header decides the error, before the address is looked at. Only the header's name
// goes into the message, not its value.
UrlCheck checkRequest(const HttpRequest& request) {
  for (const HttpHeader& header : request.headers) {
    if (header.name.empty() || hasLineBreak(header.name) || hasLineBreak(header.value))
      return {"bad header \"" + header.name + "\""};
  }
  return checkUrl(request.url);
}

std::string headerLine(const HttpHeader& header) {
  // "Name:" alone would remove the header; "Name;" sends it with an empty value.
  return header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
}

HttpResult failure(std::string error) {
  HttpResult result;
  result.error = std::move(error);
  return result;
}

}  // namespace

// One message from the worker's queue, matched to its Pending by id. A progress report leaves the
// entry waiting; any other event ends it.
struct HttpClient::Event {
  std::uint64_t id = 0;
  std::optional<int> progress;  // set: a progress report, not the end
  HttpResult result;
};

class HttpClient::Worker {
 public:
  struct Job {
    std::uint64_t id = 0;
    CancelFlagPtr flag;
    HttpRequest request;  // its onProgress stays empty: callbacks live on the main thread
    bool loopback = false;
    bool secure = false;
    bool wantsProgress = false;
    std::function<void()> work;  // set: a task instead of a transfer
  };

  explicit Worker(HttpSettings settings);
  ~Worker();

  void submit(Job job);
  void post(Event event);
  std::vector<Event> takeEvents();

 private:
  // The state of one request in flight. curl keeps raw pointers to it (callback contexts, error
  // buffer, header list), so it must not move while its easy handle lives; transfers_ therefore
  // holds it by unique_ptr.
  struct Transfer {
    Worker* worker = nullptr;
    std::uint64_t id = 0;
    CancelFlagPtr flag;
    bool wantsProgress = false;
    // -1 is no real percentage, so the first report goes out even at 0.
    int lastPercent = -1;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string body;
    bool tooLarge = false;
    char error[CURL_ERROR_SIZE] = {};

    ~Transfer() {
      curl_easy_cleanup(easy);
      curl_slist_free_all(headers);
    }
  };

  void run();
  void startJobs();
  void startTransfer(Job& job);
  void configure(Transfer& transfer, const Job& job);
  void collectFinished();
  HttpResult resultOf(Transfer& transfer, CURLcode code) const;
  static size_t onBody(char* data, size_t size, size_t count, void* context);
  static int onProgress(void* context, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t);

  const HttpSettings settings_;
  CURLM* multi_;
  std::mutex mutex_;
  std::vector<Job> jobs_;      // main -> worker
  std::vector<Event> events_;  // worker -> main
  std::atomic<bool> stopping_{false};
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> transfers_;  // worker only
  std::thread thread_;  // last: starts once everything above exists
};

HttpClient::Worker::Worker(HttpSettings settings)
    : settings_(std::move(settings)), multi_(curl_multi_init()), thread_([this] { run(); }) {}

// The order matters. The flag ends the loop and makes onProgress abort, the wakeup cuts the wait
// short, and only after the join may this thread touch transfers_. The easy handles must leave the
// multi handle before either is cleaned up. A job already running is waited for, as nothing
// interrupts it.
HttpClient::Worker::~Worker() {
  stopping_ = true;
  curl_multi_wakeup(multi_);
  thread_.join();
  for (auto& [easy, transfer] : transfers_) curl_multi_remove_handle(multi_, easy);
  transfers_.clear();
  curl_multi_cleanup(multi_);
}

void HttpClient::Worker::submit(Job job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  // Without the wakeup a new job could wait up to kIdleWaitMs. The lock is released by now, so the
  // woken thread does not block on it.
  curl_multi_wakeup(multi_);
}

void HttpClient::Worker::post(Event event) {
  std::lock_guard lock(mutex_);
  events_.push_back(std::move(event));
}

std::vector<HttpClient::Event> HttpClient::Worker::takeEvents() {
  std::lock_guard lock(mutex_);
  // The lock is held only for the exchange. Callbacks run later without it, which they need, since
  // they may call submit(), and that locks the same mutex.
  return std::exchange(events_, {});
}

void HttpClient::Worker::run() {
  while (!stopping_) {
    startJobs();
    int running = 0;
    curl_multi_perform(multi_, &running);
    collectFinished();
    // Returns early on socket activity or a wakeup, even one sent before the wait began, so a job
    // submitted during this pass is not held up.
    curl_multi_poll(multi_, nullptr, 0, kIdleWaitMs, nullptr);
  }
}

void HttpClient::Worker::startJobs() {
  std::vector<Job> jobs;
  {
    std::lock_guard lock(mutex_);
    // The whole queue is taken at once and worked off without the lock: post() needs the same
    // mutex, and a job may run long.
    jobs.swap(jobs_);
  }
  for (Job& job : jobs) {
    // A job cancelled while queued still posts an end, so that deliver() can remove its pending_
    // entry.
    if (job.flag->cancelled()) {
      post({job.id, {}, failure("cancelled")});
    } else if (job.work) {
      // Runs on the worker thread itself, so the transfers stand still until it returns.
      job.work();
      post({job.id, {}, {}});
    } else {
      startTransfer(job);
    }
  }
}

void HttpClient::Worker::startTransfer(Job& job) {
  auto transfer = std::make_unique<Transfer>();
  transfer->worker = this;
  transfer->id = job.id;
  transfer->flag = job.flag;
  transfer->wantsProgress = job.wantsProgress;
  transfer->easy = curl_easy_init();
  configure(*transfer, job);
  CURL* easy = transfer->easy;
  transfers_.emplace(easy, std::move(transfer));
  curl_multi_add_handle(multi_, easy);
}

// The job is gone soon after this, so nothing set here may point into it. curl copies string
// options such as the URL, but keeps the header list, error buffer and contexts as pointers, and
// those belong to the Transfer.
void HttpClient::Worker::configure(Transfer& transfer, const Job& job) {
  CURL* easy = transfer.easy;
  for (const HttpHeader& header : job.request.headers)
    transfer.headers = curl_slist_append(transfer.headers, headerLine(header).c_str());
  curl_easy_setopt(easy, CURLOPT_URL, job.request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // A request made over https never falls back to plain http on a redirect.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, job.secure ? "https" : "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects);
  // Keeps curl from using signals, which do not suit a process with several threads.
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings_.caFile.empty()) curl_easy_setopt(easy, CURLOPT_CAINFO, settings_.caFile.c_str());
  if (job.loopback) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(settings_.connectTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(settings_.totalTimeout.count()));
  curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.error);
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Worker::onBody);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
  // 0 turns the progress callback on. It is set even when nobody wants progress, because
  // onProgress is also where a cancelled flag aborts the transfer.
  curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &Worker::onProgress);
  curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &transfer);
}

void HttpClient::Worker::collectFinished() {
  int left = 0;
  while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
    if (message->msg != CURLMSG_DONE) continue;
    CURL* easy = message->easy_handle;
    const CURLcode code = message->data.result;  // the message dies with the handle's removal
    curl_multi_remove_handle(multi_, easy);
    // The node keeps the Transfer alive outside the map, so resultOf() can still query its easy
    // handle; both are freed at the end of this pass.
    auto node = transfers_.extract(easy);
    post({node.mapped()->id, {}, resultOf(*node.mapped(), code)});
  }
}

HttpResult HttpClient::Worker::resultOf(Transfer& transfer, CURLcode code) const {
  HttpResult result;
  curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &result.status);
  // Tested first, because onBody's refusal arrives here as a mere write error that would hide the
  // real reason.
  if (transfer.tooLarge) {
    result.error = "reply is longer than " + std::to_string(settings_.maxBodyBytes) + " bytes";
  } else if (code != CURLE_OK) {
    result.error = transfer.error[0] != '\0' ? transfer.error : curl_easy_strerror(code);
  } else if (result.status >= 400) {
    result.error = "HTTP status " + std::to_string(result.status);
  } else {
    result.ok = true;
  }
  // Moved on failure too: a 404 reaches the callback with ok false, status 404 and the server's
  // text.
  result.body = std::move(transfer.body);
  return result;
}

size_t HttpClient::Worker::onBody(char* data, size_t size, size_t count, void* context) {
  auto& transfer = *static_cast<Transfer*>(context);
  const size_t bytes = size * count;
  // Tested before appending, so the body never grows past the bound, though it may reach it. With
  // the default of 67108864 bytes, 67108000 held and 1000 more make 67109000, which is refused.
  if (transfer.body.size() + bytes > transfer.worker->settings_.maxBodyBytes) {
    transfer.tooLarge = true;
    return 0;  // makes curl end the transfer with an error
  }
  transfer.body.append(data, bytes);
  return bytes;
}

int HttpClient::Worker::onProgress(void* context, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
  auto& transfer = *static_cast<Transfer*>(context);
  if (transfer.flag->cancelled() || transfer.worker->stopping_) return 1;  // abort
  // total is 0 while the length of the reply is unknown, which would also mean a division by zero
  // below.
  if (!transfer.wantsProgress || total <= 0) return 0;
  const int percent = static_cast<int>(std::min<curl_off_t>(now * 100 / total, 100));
  // Only a changed whole percent is posted, not every call: 300 and 302 of 800 bytes both give 37
  // and make one event.
  if (percent != transfer.lastPercent) {
    transfer.lastPercent = percent;
    transfer.worker->post({transfer.id, percent, {}});
  }
  return 0;
}

HttpClient::HttpClient(HttpSettings settings) {
  std::call_once(curlInitOnce, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  worker_ = std::make_unique<Worker>(std::move(settings));
}

HttpClient::~HttpClient() { worker_.reset(); }

namespace {
// The scenario line that feeds a replay this end of a request or job.
std::string replyLine(bool work, const std::string& url, const HttpResult& r) {
  // A job's result is not recorded: the replay runs the work itself and needs only the moment of
  // its end.
  if (work) return "web-work-done";
  return "web-reply " + Recording::quoted(url) + " " + std::to_string(r.status) + (r.ok ? " ok " : " failed ") +
         Recording::quoted(r.body) + " " + Recording::quoted(r.error);
}
}  // namespace

Ticket HttpClient::get(HttpRequest request, Callback done) {
  auto flag = std::make_shared<CancelFlag>();
  get(std::move(request), std::move(done), flag);
  return Ticket(flag);
}

void HttpClient::get(HttpRequest request, Callback done, CancelFlagPtr flag) {
  const bool wantsProgress = static_cast<bool>(request.onProgress);
  // Tracked before anything can fail, so that a refused request has an entry for its end too. The
  // exchange takes the progress callback out of the request, which may cross to the worker;
  // wantsProgress is read before that.
  const std::uint64_t id = track({flag, std::move(done), std::exchange(request.onProgress, {}), request.url, false});
  // The address is not checked here: a refusal was recorded as a failed reply and is fed like any
  // other.
  if (replayed()) return;
  const UrlCheck check = checkRequest(request);
  if (!check.error.empty()) {
    // Goes through the event queue so that the callback never runs inside get().
    worker_->post({id, {}, failure(check.error)});
    return;
  }
  worker_->submit({id, std::move(flag), std::move(request), check.loopback, check.secure, wantsProgress, {}});
}

void HttpClient::runOnWorker(std::function<void()> work, std::function<void()> done, CancelFlagPtr flag) {
  // The empty url and work = true let this entry match only a fed job end, never a reply.
  const std::uint64_t id = track({flag, [done = std::move(done)](const HttpResult&) { done(); }, {}, {}, true});
  if (replayed()) {
    work();
    return;
  }
  worker_->submit({id, std::move(flag), {}, false, false, false, std::move(work)});
}

// Ids only rise, so the lower of two belongs to the older request; deliverReplayed() relies on
// this.
std::uint64_t HttpClient::track(Pending pending) {
  const std::uint64_t id = nextId_++;
  pending_.emplace(id, std::move(pending));
  return id;
}

void HttpClient::poll() {
  if (replayed()) deliverReplayed();
  // The events taken are a list of their own, so one that a callback causes waits for the next
  // poll.
  for (Event& event : worker_->takeEvents()) deliver(event);
}

namespace {
struct ReplayedEnd {
  bool work = false;
  std::string url;
  HttpResult result;
};
struct Replay {
  bool on = false;
  std::deque<ReplayedEnd> fed;
};
// One state for the whole process, so setReplayed() and the feeds concern every HttpClient.
Replay& replay() {
  static Replay r;
  return r;
}
}  // namespace

// Switching either way also drops the ends still waiting for a match.
void HttpClient::setReplayed(bool on) { replay() = {on, {}}; }
bool HttpClient::replayed() { return replay().on; }
void HttpClient::feedReply(std::string url, HttpResult result) {
  replay().fed.push_back({false, std::move(url), std::move(result)});
}
void HttpClient::feedWorkDone() { replay().fed.push_back({true, {}, {}}); }

// Each fed end goes to the oldest live request or job it fits; one that fits none
// waits for a later poll.
void HttpClient::deliverReplayed() {
  // Taken out first, so that ends fed by callbacks go to a new list and do not disturb the loop.
  std::deque<ReplayedEnd> fed = std::exchange(replay().fed, {});
  std::deque<ReplayedEnd> unmatched;
  for (ReplayedEnd& end : fed) {
    std::optional<std::uint64_t> oldest;
    // The map has no order, so all of it is searched for the lowest id. With requests 4 and 7
    // waiting for one address, the first reply goes to 4, which deliver() erases, and the second
    // to 7.
    for (auto& [id, p] : pending_)
      if (!p.flag->cancelled() && p.work == end.work && p.url == end.url && (!oldest || id < *oldest)) oldest = id;
    if (!oldest) {
      unmatched.push_back(std::move(end));
      continue;
    }
    Event event{*oldest, {}, std::move(end.result)};
    deliver(event);
  }
  // The leftovers stay in front, so replies for one address keep the order they were fed in.
  for (ReplayedEnd& end : replay().fed) unmatched.push_back(std::move(end));  // fed by the callbacks
  replay().fed = std::move(unmatched);
}

void HttpClient::deliver(Event& event) {
  const auto it = pending_.find(event.id);
  // The entry may be gone already: a cancelled request is dropped at its next progress report, and
  // its end arrives later.
  if (it == pending_.end()) return;
  // Tested just before the callback, so a cancel made by an earlier callback in the same poll
  // still counts.
  if (it->second.flag->cancelled()) {
    pending_.erase(it);
    return;
  }
  if (event.progress) {
    const auto progress = it->second.progress;  // a copy: the callback may start new requests
    if (progress) progress(*event.progress);
    return;
  }
  // Moved out and erased before the callback runs, as that may start requests and so invalidate
  // the iterator.
  Pending finished = std::move(it->second);
  pending_.erase(it);
  // A cancelled request has returned above and leaves no line, just as deliverReplayed() passes
  // over cancelled entries.
  if (Recording::on()) Recording::feed(replyLine(finished.work, finished.url, event.result));
  if (finished.done) finished.done(event.result);
}

}  // namespace dl
