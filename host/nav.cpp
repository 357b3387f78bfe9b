// The navigation and new-window guards, and the desktop descriptor script.
#include "host/nav.hpp"

#include <cstdio>
#include <string_view>

#include <nlohmann/json.hpp>

namespace nav {

std::vector<std::string> app_origins() { return {std::string(kAssetScheme) + "://localhost"}; }

bool is_asset_protocol(const framework::Url& url) {
  // A port makes it another address even on localhost, so such a URL gets past neither this test
  // nor the origin comparison in navigation.
  return url.scheme == kAssetScheme && url.host == "localhost" && !url.port;
}

Verdict navigation(const framework::Url& url) {
  if (is_asset_protocol(url)) return Verdict::allow;
  const std::string origin = url.origin();
  for (const auto& o : app_origins()) {
    if (origin == o) return Verdict::allow;
  }
  // Tested only after the app's own origins have been let through. Plain http on localhost is not
  // one of them, so it leaves for the browser like any web link.
  if (url.scheme == "http" || url.scheme == "https" || url.scheme == "mailto") {
    return Verdict::open_externally;
  }
  return Verdict::deny;
}

namespace {

// Gives 0 to 15, or -1 for any other character, which must be ruled out before two digits are
// combined.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The key of one "key=value" query part, percent-decoded and in ASCII lower
// case; none when an escape is broken.
std::optional<std::string> query_key(std::string_view part) {
  const std::string_view raw = part.substr(0, part.find('='));
  std::string key;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '%') {
      // Both digits must lie inside the key: in "a%4" the escape is at 1, and 1 + 2 reaches the
      // size 3, so the key is refused.
      if (i + 2 >= raw.size()) return std::nullopt;
      const int hi = hex_value(raw[i + 1]);
      const int lo = hex_value(raw[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // For "sub%6Aect" this is 6 * 16 + 10 = 106, the letter j, and the key reads "subject".
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Folding comes after decoding, so an escaped capital is lowered too: %53 gives S, then s.
    key += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return key;
}

}  // namespace

bool external_link_allowed(const framework::Url& url) {
  if (url.scheme != "mailto") return true;
  std::string_view query = url.query;
  while (!query.empty()) {
    const auto amp = query.find('&');
    const std::string_view part = query.substr(0, amp);
    // Empty parts, as in "subject=a&&body=b", are skipped. Any other part must have an allowed
    // key, and one that cannot be decoded refuses the whole link.
    if (!part.empty()) {
      const auto key = query_key(part);
      if (!key || (*key != "subject" && *key != "body")) return false;
    }
    // Without the npos case, amp + 1 would wrap to 0 and the last part would be read again
    // forever.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
  }
  return true;
}

void open_external(const std::string& url, framework::Opener& opener) {
  // Both guards open links through this function, so the mail key rule holds for followed links
  // and new windows alike.
  if (auto parsed = framework::parse_url(url); parsed && !external_link_allowed(*parsed)) {
    std::fprintf(stderr, "nivora: cannot open an external link: %s\n", kMailKeysRefused);
    return;
  }
  if (auto opened = opener.open_url(url); !opened) {
    std::fprintf(stderr, "nivora: cannot open an external link: %s\n", opened.error().c_str());
  }
}

bool navigation_guard(const std::string& url, framework::Opener& opener) {
  auto parsed = framework::parse_url(url);
  if (!parsed) return false;
  switch (navigation(*parsed)) {
    case Verdict::allow:
      return true;
    case Verdict::open_externally:
      open_external(url, opener);
      return false;
    case Verdict::deny:
      return false;
  }
  // Reached only by a value outside the three enumerators, which is then refused.
  return false;
}

void new_window_guard(const std::string& url, framework::Opener& opener) {
  auto parsed = framework::parse_url(url);
  if (parsed && navigation(*parsed) == Verdict::open_externally) open_external(url, opener);
}

}  // namespace nav

namespace desktop_os {

std::optional<std::string> script(const std::optional<std::string>& os,
                                  const std::optional<std::string>& locale,
                                  const std::optional<std::string>& label, bool inspectable) {
  if (!os && !locale && !label && !inspectable) return std::nullopt;
  std::string members;
  // Names go in bare, so each must be a valid JavaScript identifier. Values are written as JSON
  // strings, so a quote inside one is escaped and cannot end the literal.
  const auto add = [&members](const char* name, const std::string& value) {
    // Bytes that are not UTF-8 become U+FFFD instead of failing the window.
    members += std::string(members.empty() ? "" : ",") + name + ":" +
               nlohmann::json(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  };
  if (os) add("os", *os);
  if (locale) add("locale", *locale);
  if (label) add("label", *label);
  if (inspectable) members += std::string(members.empty() ? "" : ",") + "inspectable:true";
  // The property can be neither written nor redefined, so running the script twice in one global
  // object throws a TypeError the second time.
  return "Object.defineProperty(globalThis," + nlohmann::json("__NIVORA_DESKTOP__").dump() +
         ",{value:Object.freeze({" + members +
         "}),writable:false,enumerable:false,configurable:false});";
}

}  // namespace desktop_os
