// The commands "oauth_flow" and "oauth_cancel": check the request, bind the
// listener, tell the windows the link, open the browser, and run the flow on
// a thread of its own (never on the blocking pool the database shares).
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/common/result.hpp"
#include "host/oauth/records.hpp"
#include "host/oauth/token_client.hpp"

namespace oauth {

/// What a flow needs of the application; the real one wraps the app, tests
/// use a fake. `emit_all` and `open_url` are called on the thread that calls
/// `start_flow`.
struct FlowHost {
  std::function<void(const std::string& event, const nlohmann::json& payload)> emit_all;
  std::function<common::Result<void, std::string>(const std::string& url)> open_url;
  std::function<std::unique_ptr<TokenClient>(std::chrono::milliseconds timeout)> token_client;
};

/// The flow's end: tokens, or the error record. Called once, from any thread.
using FlowAnswer = std::function<void(const FlowResult&)>;

/// Steps up to the hand-off run on the calling thread; the wait and the
/// exchange run on a new thread, which calls `answer`. `settings` comes from
/// `loop_settings`.
void start_flow(const FlowHost& host, const OAuthFlowRequest& request, const LoopSettings& settings,
                FlowAnswer answer);

/// The flow's settings: the request's minutes and the listener's constants.
LoopSettings loop_settings(const OAuthFlowRequest& request);

/// Sends "oauth:link", opens the browser, and sends the link again with
/// "launched" false when it could not be opened.
void hand_off_link(const FlowHost& host, const std::string& state, const std::string& link);

/// A new cancel flag in the waiting slot; the flag it replaces is set.
CancelFlag start_waiting();
/// Empties the slot when it still holds `flag`.
void stop_waiting(const CancelFlag& flag);
/// Sets the flag of the flow in the slot, if any.
void oauth_cancel();

}  // namespace oauth
