// URL parts the guards need, parsed by the toolkit's URL parser.
#pragma once

#include <optional>
#include <string>

namespace framework {

struct Url {
  std::string scheme;  // lower case
  std::string host;    // lower case; empty for URLs without an authority
  std::optional<int> port;
  std::string query;  // still percent-encoded; empty without one
  std::string text;   // the full URL as given

  /// The ASCII serialisation of the origin: scheme "://" host [":" port],
  /// the port left out when it is the scheme's default; "null" for URLs
  /// without a host (opaque origins).
  std::string origin() const;
};

/// Whether `uri` is a page of the app origin `scheme`://localhost (no port).
bool is_app_page(const std::string& uri, const std::string& scheme);

/// Parses an absolute URL; none when the text is not one.
std::optional<Url> parse_url(const std::string& text);

}  // namespace framework
