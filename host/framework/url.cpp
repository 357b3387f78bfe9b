// URL parsing over GUri, and origin serialisation.
#include "host/framework/url.hpp"

#include <algorithm>
#include <cctype>

#include <glib.h>

namespace framework {
namespace {

std::string lower(std::string s) {
  // The lambda takes an unsigned char because tolower is undefined for negative values other than
  // EOF.
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::optional<int> default_port(const std::string& scheme) {
  if (scheme == "http" || scheme == "ws") return 80;
  if (scheme == "https" || scheme == "wss") return 443;
  return std::nullopt;
}

}  // namespace

std::string Url::origin() const {
  if (host.empty()) return "null";
  std::string out = scheme + "://" + host;
  // A scheme without a known default compares against an empty optional, so its explicit port is
  // kept. For https, 443 is dropped and 8080 stays.
  if (port && port != default_port(scheme)) out += ":" + std::to_string(*port);
  return out;
}

bool is_app_page(const std::string& uri, const std::string& scheme) {
  auto url = parse_url(uri);
  // The parsed scheme is lower case, so the one passed in must be too. An explicit port fails the
  // test even when it is the scheme's default.
  return url && url->scheme == scheme && url->host == "localhost" && !url->port;
}

std::optional<Url> parse_url(const std::string& text) {
  g_autoptr(GError) error = nullptr;
  // The encoded flag leaves percent escapes undecoded; a relative reference fails to parse because
  // it has no scheme.
  g_autoptr(GUri) uri = g_uri_parse(text.c_str(), G_URI_FLAGS_ENCODED, &error);
  if (!uri) return std::nullopt;
  Url out;
  out.scheme = lower(g_uri_get_scheme(uri));
  if (const char* host = g_uri_get_host(uri)) out.host = lower(host);
  // GLib reports a missing port as -1, which leaves the optional empty.
  if (g_uri_get_port(uri) >= 0) out.port = g_uri_get_port(uri);
  if (const char* query = g_uri_get_query(uri)) out.query = query;
  out.text = text;
  return out;
}

}  // namespace framework
