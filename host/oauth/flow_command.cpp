/*
 * Starts an OAuth flow over a loopback listener and lets a later call cancel it. start_flow does
 * the checks, the binding and the hand-off on the caller's thread, then gives the listener to a
 * detached thread that runs the flow and reports through the answer callback. One slot under a
 * mutex holds the newest flow's cancel flag, which ties start_waiting, oauth_cancel and
 * stop_waiting together.
 */
#include "host/oauth/flow_command.hpp"

#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

#include "host/k/k.hpp"
#include "host/oauth/flow_urls.hpp"
#include "host/oauth/listener.hpp"

namespace oauth {
namespace {

std::mutex slot_mu;
CancelFlag slot;  // guarded by slot_mu

std::chrono::milliseconds minutes(std::uint32_t m) {
  // Widened to 64 bits before the product, which would wrap in 32 bits from 71,583 minutes on.
  return std::chrono::milliseconds(std::uint64_t{m} * 60'000);
}

}  // namespace

CancelFlag start_waiting() {
  CancelFlag flag = make_cancel_flag();
  std::scoped_lock lock(slot_mu);
  if (slot) slot->exchange(true);
  slot = flag;
  return flag;
}

void stop_waiting(const CancelFlag& flag) {
  std::scoped_lock lock(slot_mu);
  // When a second flow has replaced the first, the first one's late end must not clear the
  // second's flag, or oauth_cancel could no longer reach it.
  if (slot == flag) slot.reset();
}

void oauth_cancel() {
  std::scoped_lock lock(slot_mu);
  if (slot) slot->exchange(true);
}

LoopSettings loop_settings(const OAuthFlowRequest& request) {
  LoopSettings s;
  s.accept_poll = std::chrono::milliseconds(whole_count(k::number("loopAcceptPollMs")));
  // Configured in seconds, unlike the poll above, and capped at 86,400 before the change to
  // milliseconds.
  s.read_timeout = std::chrono::milliseconds(std::chrono::seconds(
      std::min<std::uint64_t>(whole_count(k::number("loopReadTimeoutSec")), 86'400)));
  s.request_max_bytes = whole_count(k::number("loopRequestMaxBytes"));
  s.flow_timeout = minutes(request.timeout_min);
  s.late_grace = minutes(request.late_grace_min);
  return s;
}

void hand_off_link(const FlowHost& host, const std::string& state, const std::string& link) {
  host.emit_all("oauth:link", {{"state", state}, {"url", link}});
  // The system's text stays here: the page only needs to know to offer the link.
  if (!host.open_url(link)) {
    host.emit_all("oauth:link", {{"state", state}, {"url", link}, {"launched", false}});
  }
}

void start_flow(const FlowHost& host, const OAuthFlowRequest& request, const LoopSettings& settings,
                FlowAnswer answer) {
  if (auto bad = check_flow_urls(request)) return answer(*bad);
  // Binding comes before the link is built, because the link carries the listener's redirect URI.
  auto bound = bind();
  if (!bound) return answer(OAuthFlowError::network(bound.error()));
  LoopbackListener listener = std::move(bound).value();
  auto link = normalised_authorize_url(
      full_authorize_url(request.authorize_url, listener.redirect_uri, request.lang, request.theme),
      request.authorize_url);
  if (!link) return answer(link.error());  // the listener closes with its scope
  // Placed after the last early return, so a refused request does not cancel a flow still waiting,
  // and before the hand-off, so a cancel arriving meanwhile is kept.
  CancelFlag cancel = start_waiting();
  hand_off_link(host, request.state, link.value());
  std::shared_ptr<TokenClient> client = host.token_client(settings.read_timeout);
  try {
    // The thread outlives this call, so it owns what it uses. `answer` is copied, not moved, so
    // that the outer catch can still call it when no thread could be started.
    std::thread([listener = std::move(listener), request, client, cancel, settings,
                 answer]() mutable {
      FlowResult result = OAuthFlowError::network("the flow ended without an answer");
      try {
        result = run_flow(std::move(listener), request, *client, cancel, settings);
      } catch (const std::exception& e) {
        // An uncaught throw here would end the whole program; the page gets a network error.
        result = OAuthFlowError::network(e.what());
      }
      // The slot is freed before the answer goes out, so a cancel sent after the answer finds
      // nothing of this flow.
      stop_waiting(cancel);
      answer(result);
    }).detach();
  } catch (const std::system_error& e) {
    stop_waiting(cancel);
    answer(OAuthFlowError::network(std::string("failed to spawn thread: ") + e.what()));
  }
}

}  // namespace oauth
