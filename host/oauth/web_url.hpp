// http(s) URLs in the normal form web browsers give them: parsed and
// serialised as the web's URL standard does for these two schemes, so the
// link the browser opens is the link the host checked.
#pragma once

#include <optional>
#include <string>

namespace oauth {

struct WebUrl {
  std::string scheme;                   // "http" or "https"
  std::string userinfo;                 // "user:pass@" as serialised, or empty
  std::string host;                     // lower-case ASCII, IPv4 dotted, IPv6 in brackets
  std::string port;                     // empty for the scheme's default
  std::string path;                     // at least "/"
  std::optional<std::string> query;     // without "?"
  std::optional<std::string> fragment;  // without "#"

  std::string origin() const;
  std::string href() const;
};

/// Parses an absolute http or https URL. None for other schemes, a missing or
/// invalid host, a bad port, and for text holding a backslash, tab, CR or LF,
/// which parsers read differently.
std::optional<WebUrl> parse_web_url(const std::string& text);

}  // namespace oauth
