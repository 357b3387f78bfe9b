// The query of a browser sign-in and its checks.
#include "server/auth/authorize_request.hpp"

#include <charconv>

#include "server/http/form.hpp"

namespace server::auth {

namespace {

constexpr std::string_view kLoopbackPrefix = "http://127.0.0.1:";
constexpr std::string_view kCallbackPath = "/callback";

bool all_of_set(std::string_view text, std::string_view extra) {
  for (const char c : text) {
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum && extra.find(c) == std::string_view::npos) return false;
  }
  return true;
}

bool visible_ascii(std::string_view text) {
  for (const char c : text) {
    if (c < 0x20 || c > 0x7e) return false;
  }
  return true;
}

}  // namespace

bool loopback_redirect_allowed(std::string_view uri) {
  if (!uri.starts_with(kLoopbackPrefix) || !uri.ends_with(kCallbackPath)) return false;
  const auto port = uri.substr(kLoopbackPrefix.size(),
                               uri.size() - kLoopbackPrefix.size() - kCallbackPath.size());
  if (port.empty() || port.size() > 5 || port[0] == '0') return false;
  unsigned value = 0;
  const auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), value);
  return ec == std::errc() && end == port.data() + port.size() && value >= 1 && value <= 65535;
}

AuthorizeCheck check_authorize(const http::Pairs& pairs) {
  const auto client_id = http::single(pairs, "client_id");
  if (!client_id || client_id->empty() || client_id->size() > 64 ||
      !all_of_set(*client_id, "._-")) {
    return BadClient{"client_id"};
  }
  const auto redirect_uri = http::single(pairs, "redirect_uri");
  if (!redirect_uri || !loopback_redirect_allowed(*redirect_uri)) return BadClient{"redirect_uri"};

  const auto state = http::single(pairs, "state");
  const bool state_ok = state && !state->empty() && state->size() <= 512 && visible_ascii(*state);
  const std::string echoed = state_ok ? *state : "";
  if (http::single(pairs, "response_type") != "code") {
    return BadParameter{*redirect_uri, "unsupported_response_type", echoed};
  }
  const auto challenge = http::single(pairs, "code_challenge");
  if (!state_ok || http::single(pairs, "code_challenge_method") != "S256" || !challenge ||
      challenge->size() != 43 || !all_of_set(*challenge, "-_")) {
    return BadParameter{*redirect_uri, "invalid_request", echoed};
  }
  AuthorizeRequest request;
  request.client_id = *client_id;
  request.redirect_uri = *redirect_uri;
  request.state = *state;
  request.code_challenge = *challenge;
  const auto scope = http::single(pairs, "scope");
  request.scope = scope && visible_ascii(*scope) ? *scope : "";
  request.lang = http::single(pairs, "ui_locales") == "ar" ? "ar" : "en";
  request.theme = http::single(pairs, "theme") == "dark" ? "dark" : "light";
  return request;
}

std::string callback_url(const std::string& redirect_uri, const http::Pairs& params) {
  std::string url = redirect_uri;
  char separator = '?';
  for (const auto& [key, value] : params) {
    if (value.empty()) continue;
    url += separator;
    url += key + "=" + http::encode_component(value);
    separator = '&';
  }
  return url;
}

}  // namespace server::auth
