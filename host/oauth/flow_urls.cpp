#include "host/oauth/flow_urls.hpp"

#include <string_view>

#include "host/http/local_host.hpp"
#include "host/oauth/percent.hpp"
#include "host/oauth/web_url.hpp"

namespace oauth {
namespace {

OAuthFlowError invalid_request() { return OAuthFlowError::failed("invalid_request"); }

// Keys compare byte for byte, neither decoded nor case-folded.
bool query_has_key(std::string_view query, std::string_view key) {
  while (true) {
    const auto amp = query.find('&');
    const auto piece = query.substr(0, amp);
    if (piece.substr(0, piece.find('=')) == key) return true;
    if (amp == std::string_view::npos) return false;
    query.remove_prefix(amp + 1);
  }
}

void append_pair(std::string& url, std::string_view key, std::string_view value) {
  url += url.find('?') == std::string::npos ? '?' : '&';
  url += key;
  url += '=';
  url += value;
}

}  // namespace

bool flow_url_allowed(const std::string& text) {
  const auto url = parse_web_url(text);
  if (!url || url->host.empty()) return false;
  return url->scheme == "https" || http::is_local_host(url->host);
}

std::optional<OAuthFlowError> check_flow_urls(const OAuthFlowRequest& r) {
  std::optional<std::string> origin;
  for (const std::string* text : {&r.authorize_url, &r.token_url, &r.issuer}) {
    if (!flow_url_allowed(*text)) return invalid_request();
    const std::string o = parse_web_url(*text)->origin();
    if (origin && o != *origin) return invalid_request();
    origin = o;
  }
  return std::nullopt;
}

std::string full_authorize_url(const std::string& authorize_url, const std::string& redirect_uri,
                               const std::string& lang, const std::string& theme) {
  const auto q = authorize_url.find('?');
  const std::string_view query =
      q == std::string::npos ? std::string_view() : std::string_view(authorize_url).substr(q + 1);
  std::string url = authorize_url;
  append_pair(url, "redirect_uri", percent_encode(redirect_uri));
  if (q == std::string::npos || !query_has_key(query, "ui_locales")) {
    append_pair(url, "ui_locales", lang == "ar" ? "ar" : "en");
  }
  if (q == std::string::npos || !query_has_key(query, "theme")) {
    append_pair(url, "theme", theme == "dark" ? "dark" : "light");
  }
  return url;
}

common::Result<std::string, OAuthFlowError> normalised_authorize_url(
    const std::string& completed, const std::string& authorize_url) {
  const auto link = parse_web_url(completed);
  const auto given = parse_web_url(authorize_url);
  if (!link || !given || link->origin() != given->origin()) return invalid_request();
  std::string href = link->href();
  if (!flow_url_allowed(href)) return invalid_request();
  return href;
}

}  // namespace oauth
