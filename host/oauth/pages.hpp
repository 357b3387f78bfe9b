// What the loopback listener answers the browser: hand-back URLs on the
// issuer, the three fixed responses and the page the host serves itself.
// Pure functions, safe on any thread.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/oauth/records.hpp"

namespace oauth {

struct HandBackStatus {
  enum class Kind { SignedIn, Canceled, Failed, TimedOut };
  Kind kind = Kind::SignedIn;
  std::string error;                      // Failed only
  std::optional<std::string> request_id;  // Failed only
};

/// The issuer's "/desktop/<word>" page for `status`, language and theme.
std::string hand_back_url(const std::string& issuer, const HandBackStatus& status,
                          const std::string& lang, const std::string& theme);

/// `error` when it is 1 to 64 of "a"-"z" and "_", else "server_error".
std::string safe_error_code(const std::string& error);

/// 302 to `url`, control characters dropped from the Location line.
std::string redirect_response(const std::string& url);
/// 302 to the hand-back page of `status` on the request's issuer.
std::string status_redirect(const OAuthFlowRequest& request, const HandBackStatus& status);
/// 200 with `body` as HTML under a policy that admits no script.
std::string page_response(const std::string& body);
/// The 204 every request that is not a callback gets.
const std::string& no_content_response();

/// The page served when the signed-in page cannot be shown; every text from
/// `inline_page` is escaped and the mark goes in only as a data: image.
std::string inline_page_html(const nlohmann::json& inline_page, const std::string& lang);

}  // namespace oauth
