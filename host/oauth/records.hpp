// The records of the browser sign-in: the command's request and its two
// answers, the cancel flag, the listener and the settings of one flow.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "host/common/result.hpp"

namespace oauth {

/// The argument "req" of "oauth_flow", fields in wire order.
struct OAuthFlowRequest {
  std::string authorize_url;
  std::string token_url;
  std::string client_id;
  std::string code_verifier;
  std::string state;
  std::string issuer;
  std::string lang;
  std::string theme;
  std::uint32_t timeout_min = 0;
  std::uint32_t late_grace_min = 0;
  nlohmann::json inline_page;  // null when absent; read only by the inline page
};

struct OAuthTokens {
  std::string access_token;
  std::string refresh_token;
  std::optional<std::string> id_token;
  std::optional<std::uint64_t> expires_in;
  std::string token_type = "Bearer";
  std::optional<std::string> scope;
  bool operator==(const OAuthTokens&) const = default;
};

/// The error answer of "oauth_flow", tagged by "code" on the wire.
struct OAuthFlowError {
  enum class Code { canceled, timedOut, stateMismatch, failed, network, browserOpenFailed };
  Code code = Code::failed;
  std::string error;                      // failed
  std::optional<std::string> request_id;  // failed
  std::string message;                    // network, browserOpenFailed

  static OAuthFlowError canceled() { return {Code::canceled, {}, {}, {}}; }
  static OAuthFlowError timed_out() { return {Code::timedOut, {}, {}, {}}; }
  static OAuthFlowError failed(std::string e, std::optional<std::string> id = std::nullopt) {
    return {Code::failed, std::move(e), std::move(id), {}};
  }
  static OAuthFlowError network(std::string m) { return {Code::network, {}, {}, std::move(m)}; }
  bool operator==(const OAuthFlowError&) const = default;
};

using FlowResult = common::Result<OAuthTokens, OAuthFlowError>;

/// Shared by the waiting slot, the command and the run; only ever set to true.
using CancelFlag = std::shared_ptr<std::atomic<bool>>;
inline CancelFlag make_cancel_flag() { return std::make_shared<std::atomic<bool>>(false); }

/// How one flow waits; filled per flow from the request and the constants.
struct LoopSettings {
  std::uint64_t request_max_bytes = 8192;
  std::chrono::milliseconds flow_timeout{0};
  std::chrono::milliseconds late_grace{0};
  std::chrono::milliseconds accept_poll{120};
  std::chrono::milliseconds read_timeout{10'000};
};

/// Decodes "req": an object by key (unknown keys ignored) or an array of 10
/// or 11 values in field order. Fails with a text naming the field.
common::Result<OAuthFlowRequest, std::string> decode_request(const nlohmann::json& req);

/// The success answer: the six keys in order, absent values as null.
nlohmann::ordered_json to_json(const OAuthTokens& tokens);
/// The error answer: "code" and the keys of its code.
nlohmann::ordered_json to_json(const OAuthFlowError& error);

/// A number from the constants table as a whole count: the fraction dropped,
/// negative or not a number 0, too large the largest value.
std::uint64_t whole_count(double value);

}  // namespace oauth
