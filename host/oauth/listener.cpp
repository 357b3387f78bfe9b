// Loopback listener: accepts with poll, reads several requests side by side,
// and hands the first callback with the flow's state to the token exchange.
#include "host/oauth/listener.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>

#include "host/common/utf8.hpp"
#include "host/oauth/pages.hpp"

namespace oauth {
namespace {

using std::chrono::milliseconds;

std::string system_text(int error) { return std::strerror(error); }

milliseconds until(Clock::time_point t, Clock::time_point now) {
  return std::chrono::duration_cast<milliseconds>(t - now);
}

std::optional<CallbackParams> parse_bytes(const std::string& bytes) {
  if (bytes.empty()) return std::nullopt;
  return parse_callback(common::utf8::lossy(bytes));
}

// Ends a flow stopped by its deadline or the cancel flag: the callback in
// hand (if any) gets the redirect, and the listener goes to the grace period.
FlowResult end_without_tokens(CallbackWaiter waiter, const OAuthFlowRequest& request, bool canceled,
                              const Fd* connection, const LoopSettings& settings) {
  const HandBackStatus status{
      canceled ? HandBackStatus::Kind::Canceled : HandBackStatus::Kind::TimedOut, {}, std::nullopt};
  const std::string url = hand_back_url(request.issuer, status, request.lang, request.theme);
  if (connection) send_best_effort(*connection, redirect_response(url));
  const auto grace_deadline = Clock::now() + settings.late_grace;
  try {
    std::thread([waiter = std::move(waiter), grace_deadline, url]() mutable {
      answer_late_callbacks(std::move(waiter), grace_deadline, url);
    }).detach();
  } catch (const std::system_error& e) {
    return OAuthFlowError::network(std::string("failed to spawn thread: ") + e.what());
  }
  return canceled ? OAuthFlowError::canceled() : OAuthFlowError::timed_out();
}

FlowResult provider_error(const CallbackParams& p, const OAuthFlowRequest& request,
                          const Fd& connection) {
  if (*p.error == "access_denied") {
    send_best_effort(connection,
                     status_redirect(request, {HandBackStatus::Kind::Canceled, {}, {}}));
    return OAuthFlowError::canceled();
  }
  send_best_effort(
      connection, status_redirect(request, {HandBackStatus::Kind::Failed, *p.error, p.request_id}));
  return OAuthFlowError::failed(*p.error, p.request_id);
}

FlowResult exchanged(FlowResult result, const OAuthFlowRequest& request, TokenClient& client,
                     const Fd& connection) {
  if (!result) {
    const auto& e = result.error();
    const bool failed = e.code == OAuthFlowError::Code::failed;
    send_best_effort(connection,
                     status_redirect(request, {HandBackStatus::Kind::Failed,
                                               failed ? e.error : "temporarily_unavailable",
                                               failed ? e.request_id : std::nullopt}));
    return result;
  }
  const std::string url = hand_back_url(request.issuer, {HandBackStatus::Kind::SignedIn, {}, {}},
                                        request.lang, request.theme);
  send_best_effort(connection, client.page_ok(url) ? redirect_response(url)
                                                   : page_response(inline_page_html(
                                                         request.inline_page, request.lang)));
  return result;
}

}  // namespace

Fd& Fd::operator=(Fd&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = std::exchange(o.fd_, -1);
  }
  return *this;
}

Fd::~Fd() {
  if (fd_ >= 0) ::close(fd_);
}

common::Result<LoopbackListener, std::string> bind() {
  Fd s(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!s) return common::err(system_text(errno));
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof addr;
  if (::bind(s.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(s.get(), 16) != 0 ||
      ::getsockname(s.get(), reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    return common::err(system_text(errno));
  }
  const std::uint16_t port = ntohs(addr.sin_port);
  return LoopbackListener{"http://127.0.0.1:" + std::to_string(port) + "/callback", std::move(s),
                          port};
}

void send_best_effort(const Fd& connection, const std::string& response) {
  std::size_t sent = 0;
  while (sent < response.size()) {
    const ssize_t n =
        ::send(connection.get(), response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

CallbackWaiter::CallbackWaiter(Fd listener, LoopSettings settings)
    : listener_(std::move(listener)), settings_(settings) {}

std::optional<CallbackWaiter::Callback> CallbackWaiter::take_completed() {
  for (auto it = pending_.begin(); it != pending_.end();) {
    if (!it->complete) {
      ++it;
      continue;
    }
    if (it->bytes.size() > settings_.request_max_bytes)
      it->bytes.resize(settings_.request_max_bytes);
    if (auto params = parse_bytes(it->bytes)) {
      Callback cb{std::move(*params), std::move(it->connection)};
      pending_.erase(it);
      return cb;
    }
    send_best_effort(it->connection, no_content_response());
    it = pending_.erase(it);
  }
  return std::nullopt;
}

void CallbackWaiter::accept_waiting() {
  while (pending_.size() < kMaxConnections) {
    Fd c(::accept4(listener_.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
    if (!c) return;  // none waiting, or a failed accept: the next round tries again
    pending_.push_back({std::move(c), {}, Clock::now() + settings_.read_timeout, false});
  }
}

void CallbackWaiter::read_ready(Pending& p) {
  char chunk[1024];
  const ssize_t n = ::recv(p.connection.get(), chunk, sizeof chunk, 0);
  if (n > 0) {
    p.bytes.append(chunk, static_cast<std::size_t>(n));
  } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    p.complete = true;  // the peer closed its side, or the read failed: take what came
  }
}

void CallbackWaiter::poll_once(Clock::time_point deadline) {
  const auto now = Clock::now();
  milliseconds wait =
      std::min(std::max(settings_.accept_poll, milliseconds(1)), until(deadline, now));
  for (const auto& p : pending_) wait = std::min(wait, until(p.read_deadline, now));
  std::vector<pollfd> fds;
  for (const auto& p : pending_) fds.push_back({p.connection.get(), POLLIN, 0});
  const bool room = pending_.size() < kMaxConnections;
  if (room) fds.push_back({listener_.get(), POLLIN, 0});
  const int ready =
      ::poll(fds.data(), fds.size(), static_cast<int>(std::max<long>(wait.count(), 1)));
  if (ready > 0) {
    for (std::size_t i = 0; i < pending_.size(); ++i) {
      if (fds[i].revents != 0) read_ready(pending_[i]);
    }
    if (room && fds.back().revents != 0) accept_waiting();
  }
  const auto after = Clock::now();
  for (auto& p : pending_) {
    if (p.bytes.find("\r\n\r\n") != std::string::npos ||
        p.bytes.size() >= settings_.request_max_bytes || after >= p.read_deadline) {
      p.complete = true;
    }
  }
}

CallbackWaiter::Outcome CallbackWaiter::wait_for_callback(Clock::time_point deadline,
                                                          const std::atomic<bool>& cancel) {
  while (true) {
    // A request read in full is taken even when the flag or the deadline turned meanwhile.
    if (auto cb = take_completed()) return {End::callback, std::move(cb)};
    if (cancel.load(std::memory_order_relaxed)) return {End::canceled, std::nullopt};
    if (Clock::now() >= deadline) return {End::timed_out, std::nullopt};
    poll_once(deadline);
  }
}

FlowResult run_flow(LoopbackListener listener, const OAuthFlowRequest& request, TokenClient& client,
                    const CancelFlag& cancel, const LoopSettings& settings) {
  const auto deadline = Clock::now() + settings.flow_timeout;
  CallbackWaiter waiter(std::move(listener.socket), settings);
  while (true) {
    auto outcome = waiter.wait_for_callback(deadline, *cancel);
    if (!outcome.callback) {
      return end_without_tokens(std::move(waiter), request,
                                outcome.end == CallbackWaiter::End::canceled, nullptr, settings);
    }
    const CallbackParams& p = outcome.callback->params;
    const Fd& connection = outcome.callback->connection;
    // A callback without this flow's state cannot end it: anyone on the machine can
    // reach the port, and the real browser may still be on its way.
    if (!p.state || *p.state != request.state) {
      send_best_effort(connection, no_content_response());
      continue;
    }
    if (p.error) return provider_error(p, request, connection);
    const bool canceled = cancel->load(std::memory_order_relaxed);
    if (canceled || Clock::now() >= deadline) {
      return end_without_tokens(std::move(waiter), request, canceled, &connection, settings);
    }
    const FormPairs form = {{"grant_type", "authorization_code"},
                            {"code", p.code.value_or("")},
                            {"redirect_uri", listener.redirect_uri},
                            {"client_id", request.client_id},
                            {"code_verifier", request.code_verifier}};
    return exchanged(client.exchange(request.token_url, form), request, client, connection);
  }
}

void answer_late_callbacks(CallbackWaiter waiter, Clock::time_point grace_deadline,
                           const std::string& url) {
  const std::atomic<bool> never(false);
  while (true) {
    auto outcome = waiter.wait_for_callback(grace_deadline, never);
    if (!outcome.callback) return;  // the waiter closes the socket and unread connections
    send_best_effort(outcome.callback->connection, redirect_response(url));
  }
}

}  // namespace oauth
