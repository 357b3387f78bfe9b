// The loopback end of the browser sign-in: waits for the browser's callback,
// trades its code for tokens, answers the browser, and after a flow that was
// canceled or timed out keeps answering late callbacks for a grace period.
//
// Thread note: `run_flow` blocks the thread it runs on (the flow's own); the
// grace period runs on a detached thread that owns the listening socket.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/result.hpp"
#include "host/oauth/callback.hpp"
#include "host/oauth/records.hpp"
#include "host/oauth/token_client.hpp"

namespace oauth {

using Clock = std::chrono::steady_clock;

/// An owned file descriptor, closed on destruction.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  Fd(Fd&& o) noexcept : fd_(std::exchange(o.fd_, -1)) {}
  Fd& operator=(Fd&& o) noexcept;
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd();
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

struct LoopbackListener {
  std::string redirect_uri;  // "http://127.0.0.1:<port>/callback"
  Fd socket;                 // listening, non-blocking
  std::uint16_t port = 0;
};

/// A listening socket on 127.0.0.1 at a port the system picks; fails with
/// the system's text.
common::Result<LoopbackListener, std::string> bind();

/// The most connections read side by side: a silent client holds one slot
/// for its read timeout, never the port.
inline constexpr std::size_t kMaxConnections = 8;

/// Accepts and reads requests side by side on one listening socket. Requests
/// that are not callbacks get the no-content answer here.
class CallbackWaiter {
 public:
  struct Callback {
    CallbackParams params;
    Fd connection;
  };
  enum class End { callback, timed_out, canceled };
  struct Outcome {
    End end = End::timed_out;
    std::optional<Callback> callback;
  };

  CallbackWaiter(Fd listener, LoopSettings settings);
  /// Until a callback arrives, `deadline` passes or `cancel` turns true.
  /// Connections still being read stay for the next wait.
  Outcome wait_for_callback(Clock::time_point deadline, const std::atomic<bool>& cancel);
  /// Connections being read; closed unanswered on destruction.
  std::size_t pending() const { return pending_.size(); }

 private:
  struct Pending {
    Fd connection;
    std::string bytes;
    Clock::time_point read_deadline;
    bool complete = false;
  };
  std::optional<Callback> take_completed();
  void poll_once(Clock::time_point deadline);
  void accept_waiting();
  void read_ready(Pending& p);

  Fd listener_;
  LoopSettings settings_;
  std::vector<Pending> pending_;
};

/// Writes `response` to `connection` as far as it goes; failures are ignored
/// because the browser's tab is all that misses it.
void send_best_effort(const Fd& connection, const std::string& response);

/// Runs one flow to its end on the calling thread; owns `listener` from here.
FlowResult run_flow(LoopbackListener listener, const OAuthFlowRequest& request, TokenClient& client,
                    const CancelFlag& cancel, const LoopSettings& settings);

/// The grace period: every callback until `grace_deadline` gets the redirect
/// to `url`; then the socket closes.
void answer_late_callbacks(CallbackWaiter waiter, Clock::time_point grace_deadline,
                           const std::string& url);

}  // namespace oauth
