#pragma once
// Cancellation for network work whose answer comes back on a later frame.
#include <atomic>
#include <memory>

namespace dl {

/// Shared by a Ticket and the work it guards. The work checks it on the main
/// thread right before every callback, and the network worker checks it to
/// abort a transfer nobody waits for any more.
class CancelFlag {
 public:
  void cancel() { cancelled_.store(true); }
  bool cancelled() const { return cancelled_.load(); }

 private:
  std::atomic<bool> cancelled_{false};
};

using CancelFlagPtr = std::shared_ptr<CancelFlag>;

/// Keeps a request's callbacks alive. Cancelling the ticket, or destroying it
/// (for instance with the component that holds it), guarantees that none of
/// the request's callbacks runs afterwards.
class Ticket {
 public:
  Ticket() = default;
  explicit Ticket(CancelFlagPtr flag) : flag_(std::move(flag)) {}
  Ticket(Ticket&&) noexcept = default;
  Ticket& operator=(Ticket&& other) noexcept {
    if (this != &other) {
      cancel();
      flag_ = std::move(other.flag_);
    }
    return *this;
  }
  Ticket(const Ticket&) = delete;
  Ticket& operator=(const Ticket&) = delete;
  ~Ticket() { cancel(); }

  void cancel() {
    if (flag_) flag_->cancel();
  }

 private:
  CancelFlagPtr flag_;
};

}  // namespace dl
