// The query of a browser sign-in ("/authorize") and its checks.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include "server/http/message.hpp"

namespace server::auth {

struct AuthorizeRequest {
  std::string client_id;
  std::string redirect_uri;
  std::string state;
  std::string code_challenge;
  std::string scope;
  std::string lang;   // "en" or "ar"
  std::string theme;  // "light" or "dark"
};

/// Refused outright: the browser cannot safely be sent back anywhere.
struct BadClient {
  std::string reason;
};
/// The redirect is known good: the browser goes back with this OAuth error.
struct BadParameter {
  std::string redirect_uri;
  std::string error;
  std::string state;
};

using AuthorizeCheck = std::variant<AuthorizeRequest, BadClient, BadParameter>;

/// Only "http://127.0.0.1:<port>/callback" with a port 1..65535 written
/// without leading zeros; nothing else (no other host, scheme, path, query).
bool loopback_redirect_allowed(std::string_view uri);

/// Checks the pairs of a GET query or of the POSTed form (which repeats them).
/// Each key may appear at most once; PKCE with "S256" only.
AuthorizeCheck check_authorize(const http::Pairs& pairs);

/// The redirect URI with "code" and "state", or "error" and "state", appended.
std::string callback_url(const std::string& redirect_uri, const http::Pairs& params);

}  // namespace server::auth
