// The host's two HTTP calls of a browser sign-in: the token exchange and the
// probe of the hand-back page. Both block the calling thread (the flow's own).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/oauth/records.hpp"

namespace oauth {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

class TokenClient {
 public:
  virtual ~TokenClient() = default;
  /// Trades the form for tokens at `token_url`.
  virtual FlowResult exchange(const std::string& token_url, const FormPairs& form) = 0;
  /// True only when `url` answers 200.
  virtual bool page_ok(const std::string& url) = 0;
};

/// A fresh libcurl handle per call; every call ends within `timeout`.
class HttpTokenClient final : public TokenClient {
 public:
  explicit HttpTokenClient(std::chrono::milliseconds timeout) : timeout_(timeout) {}
  FlowResult exchange(const std::string& token_url, const FormPairs& form) override;
  bool page_ok(const std::string& url) override;

 private:
  std::chrono::milliseconds timeout_;
};

/// The most of a token answer that is read; a longer one is refused.
inline constexpr std::size_t kTokenAnswerMaxBytes = 64 * 1024;

/// "name=value" pairs joined by "&", both percent-encoded.
std::string form_body(const FormPairs& form);

/// The tokens of a 2xx answer body; none when it is not a usable answer.
std::optional<OAuthTokens> parse_tokens(std::string_view body);

/// The error code and request id of a refused answer.
std::pair<std::string, std::optional<std::string>> token_failure(
    std::string_view body, const std::optional<std::string>& header_request_id);

/// The value of an "x-request-id" header line when it is visible ASCII and tabs.
std::optional<std::string> request_id_header(std::string_view line);

}  // namespace oauth
