// The URL standard's parser and serialiser, reduced to http and https.
#include "host/oauth/web_url.hpp"

#include <arpa/inet.h>
#include <idn2.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace oauth {
namespace {

// The part of the URL a text belongs to, which decides the characters that must be escaped there.
enum class Set { path, query, fragment, userinfo };

// Controls, space, DEL and all non-ASCII bytes are escaped in every part. "%" is in none of the
// sets, so an existing "%20" stays as it is and does not become "%2520".
bool in_set(unsigned char c, Set set) {
  if (c <= 0x20 || c > 0x7e) return true;
  const std::string_view extra = set == Set::path       ? "\"#<>?`{}"
                                 : set == Set::query    ? "\"#<>'"
                                 : set == Set::fragment ? "\"<>`"
                                                        : "\"#<>?`{}/:;=@[\\]^|";
  return extra.find(static_cast<char>(c)) != std::string_view::npos;
}

std::string encode(std::string_view s, Set set) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char ch : s) {
    // Unsigned, because a plain char may be negative and would then give a wrong index into kHex.
    // The two UTF-8 bytes C3 A9 come out as "%C3%A9".
    const auto c = static_cast<unsigned char>(ch);
    if (in_set(c, set)) {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += ch;
    }
  }
  return out;
}

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes once and copies malformed escapes unchanged: "%41" gives "A", "%2541" gives "%41", and
// "%4" stays "%4".
std::string percent_decode(std::string_view s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// One IPv4 part: decimal, octal with a leading 0, hex with 0x.
std::optional<std::uint64_t> ipv4_number(std::string_view p) {
  // "0x7f" gives 127 and "010" gives 8. A lone "0" is too short for either prefix and stays
  // decimal.
  int base = 10;
  if (p.size() >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p.remove_prefix(2);
  } else if (p.size() >= 2 && p[0] == '0') {
    base = 8;
    p.remove_prefix(1);
  }
  // Reached with nothing left after the prefix: a bare "0x" counts as zero.
  if (p.empty()) return 0;
  std::uint64_t n = 0;
  for (const char c : p) {
    const int d = hex(c);
    if (d < 0 || d >= base) return std::nullopt;
    n = n * base + d;
    // Stops long digit strings before the 64-bit value can wrap. The limit lies above 32 bits on
    // purpose, as the exact range depends on the part's position and is checked in parse_ipv4().
    if (n > 0xffffffffULL * 256) return std::nullopt;
  }
  return n;
}

// Yields one part more than there are separators, so the result is never empty and callers may use
// back(). The parts are views into s and must not outlive it.
std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= s.size(); ++i) {
    if (i == s.size() || s[i] == sep) {
      parts.push_back(s.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

bool ends_in_number(std::string_view host) {
  auto parts = split(host, '.');
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  const auto last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return ipv4_number(last).has_value() && last.size() >= 2 && last[0] == '0' &&
         (last[1] == 'x' || last[1] == 'X');
}

// Some: the dotted form; none with `failed` set: not a valid IPv4 address.
std::optional<std::string> parse_ipv4(std::string_view host, bool& failed) {
  auto parts = split(host, '.');
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  // Set before the checks so that each early return reports failure; cleared only once the address
  // is complete.
  failed = true;
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> n;
  for (const auto p : parts) {
    auto v = p.empty() ? std::nullopt : ipv4_number(p);
    if (!v) return std::nullopt;
    n.push_back(*v);
  }
  for (std::size_t i = 0; i + 1 < n.size(); ++i) {
    if (n[i] > 255) return std::nullopt;
  }
  // The last part fills all the bytes the earlier ones leave. For "127.1" there are two parts, so
  // the last must be below 2^24, and the address becomes 127 << 24 plus 1, that is 127.0.0.1.
  if (n.back() >= (1ULL << (8 * (5 - n.size())))) return std::nullopt;
  std::uint64_t address = n.back();
  for (std::size_t i = 0; i + 1 < n.size(); ++i) address += n[i] << (8 * (3 - i));
  failed = false;
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 255) + "." +
         std::to_string((address >> 8) & 255) + "." + std::to_string(address & 255);
}

// Lower-case hex pieces, the first longest run of two or more zero pieces as "::".
std::optional<std::string> parse_ipv6(std::string_view inside) {
  std::array<unsigned char, 16> b{};
  if (inet_pton(AF_INET6, std::string(inside).c_str(), b.data()) != 1) return std::nullopt;
  std::array<unsigned, 8> pieces{};
  for (int i = 0; i < 8; ++i) pieces[i] = b[2 * i] << 8 | b[2 * i + 1];
  // Starting the length at 1 means a single zero piece is never shortened, and the strict
  // comparison below keeps the first of two equal runs.
  int best = -1, best_len = 1;
  for (int i = 0; i < 8;) {
    int j = i;
    while (j < 8 && pieces[j] == 0) ++j;
    if (j - i > best_len) {
      best = i;
      best_len = j - i;
    }
    i = j == i ? i + 1 : j;
  }
  std::string out = "[";
  char buf[8];
  for (int i = 0; i < 8; ++i) {
    // A piece before the run has already written its own ":", so one more completes "::". At the
    // very start both are needed. For 2001:db8::1 the output grows as "2001:", "db8:", ":", "1".
    if (i == best) {
      out += i == 0 ? "::" : ":";
      i += best_len - 1;
      continue;
    }
    std::snprintf(buf, sizeof buf, "%x", pieces[i]);
    out += buf;
    if (i < 7) out += ':';
  }
  return out + "]";
}

// Returns the host in its normal form. Decoding comes before every check, so "ex%61mple.com" turns
// into "example.com" and an escaped delimiter such as "%2F" is caught by the character test below.
std::optional<std::string> parse_host(std::string_view input) {
  if (input.empty()) return std::nullopt;
  if (input.front() == '[') {
    if (input.back() != ']') return std::nullopt;
    return parse_ipv6(input.substr(1, input.size() - 2));
  }
  const std::string decoded = percent_decode(input);
  std::string ascii;
  bool plain = true;
  for (const char c : decoded) plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (plain && decoded.find("xn--") == std::string::npos) {
    for (const char c : decoded)
      ascii += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  } else {
    char* out = nullptr;
    if (idn2_lookup_u8(reinterpret_cast<const uint8_t*>(decoded.c_str()),
                       reinterpret_cast<uint8_t**>(&out),
                       IDN2_NONTRANSITIONAL | IDN2_NFC_INPUT) != IDN2_OK) {
      return std::nullopt;
    }
    // libidn2 allocated this buffer, so it is copied first and then released with the library's
    // own function.
    ascii = out;
    idn2_free(out);
  }
  if (ascii.empty()) return std::nullopt;
  for (const char c : ascii) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f ||
        std::string_view("#%/:<>?@[\\]^|").find(c) != std::string_view::npos) {
      return std::nullopt;
    }
  }
  // Tested on the normalised name, so digits that only appear after decoding or IDNA mapping are
  // still treated as an IPv4 address.
  if (!ends_in_number(ascii)) return ascii;
  bool failed = false;
  auto v4 = parse_ipv4(ascii, failed);
  if (failed) return std::nullopt;
  return v4;
}

bool single_dot(std::string_view s) { return s == "." || s == "%2e" || s == "%2E"; }
// A dot may also be written as %2e in either case, so all nine spellings must climb one level.
bool double_dot(std::string_view s) {
  return s == ".." || s == ".%2e" || s == ".%2E" || s == "%2e." || s == "%2E." || s == "%2e%2e" ||
         s == "%2E%2E" || s == "%2e%2E" || s == "%2E%2e";
}

// Resolves dot segments while encoding the others. "/a/../b" gives "/b". A dot segment at the end
// leaves an empty one behind to keep the trailing slash: "/a/b/.." gives "/a/".
std::string parse_path(std::string_view raw) {
  std::vector<std::string> out;
  const auto segments = split(raw.empty() ? raw : raw.substr(1), '/');
  for (std::size_t i = 0; i < segments.size(); ++i) {
    const bool last = i + 1 == segments.size();
    if (double_dot(segments[i])) {
      // At the root there is nothing to remove, so surplus ".." segments are dropped.
      if (!out.empty()) out.pop_back();
      if (last) out.emplace_back();
    } else if (single_dot(segments[i])) {
      if (last) out.emplace_back();
    } else {
      out.push_back(encode(segments[i], Set::path));
    }
  }
  std::string path;
  for (const auto& s : out) path += "/" + s;
  return path.empty() ? "/" : path;
}

bool has_forbidden(std::string_view s) {
  return s.find_first_of("\\\t\n\r") != std::string_view::npos;
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && static_cast<unsigned char>(s.front()) <= 0x20) s.remove_prefix(1);
  while (!s.empty() && static_cast<unsigned char>(s.back()) <= 0x20) s.remove_suffix(1);
  return s;
}

// Needs url.scheme to be set already, for the default port. On false, url may be partly filled and
// must be discarded.
bool read_authority(std::string_view authority, WebUrl& url) {
  // The last "@" ends the user info, so in "a@b@host" the host is "host" and the earlier "@" is
  // escaped as %40.
  const auto at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const auto info = authority.substr(0, at);
    const auto colon = info.find(':');
    const std::string user = encode(info.substr(0, colon), Set::userinfo);
    const std::string pass =
        colon == std::string_view::npos ? "" : encode(info.substr(colon + 1), Set::userinfo);
    if (!user.empty() || !pass.empty())
      url.userinfo = user + (pass.empty() ? "" : ":" + pass) + "@";
    authority = authority.substr(at + 1);
  }
  const auto bracket = authority.rfind(']');
  auto colon = authority.rfind(':');
  // A colon before the closing bracket belongs to an IPv6 address, as in "[::1]", and does not
  // start a port.
  if (colon != std::string_view::npos && bracket != std::string_view::npos && colon < bracket) {
    colon = std::string_view::npos;
  }
  auto host = parse_host(authority.substr(0, colon));
  if (!host) return false;
  url.host = *host;
  if (colon == std::string_view::npos) return true;
  const auto digits = authority.substr(colon + 1);
  if (digits.find_first_not_of("0123456789") != std::string_view::npos) return false;
  if (digits.empty()) return true;
  unsigned long port = 0;
  // The range is checked after each digit, so a long run cannot overflow. Leading zeros vanish:
  // "0080" is 80 and is dropped for http.
  for (const char c : digits) {
    port = port * 10 + (c - '0');
    if (port > 65535) return false;
  }
  const unsigned long fallback = url.scheme == "http" ? 80 : 443;
  if (port != fallback) url.port = std::to_string(port);
  return true;
}

}  // namespace

std::string WebUrl::origin() const {
  return scheme + "://" + host + (port.empty() ? "" : ":" + port);
}

std::string WebUrl::href() const {
  return scheme + "://" + userinfo + host + (port.empty() ? "" : ":" + port) + path +
         (query ? "?" + *query : "") + (fragment ? "#" + *fragment : "");
}

std::optional<WebUrl> parse_web_url(const std::string& text) {
  // Runs on the untrimmed text, so a trailing line break is refused rather than quietly stripped
  // by trimmed().
  if (has_forbidden(text)) return std::nullopt;
  std::string_view rest = trimmed(text);
  const auto colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  WebUrl url;
  for (const char c : rest.substr(0, colon)) {
    url.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (url.scheme != "http" && url.scheme != "https") return std::nullopt;
  rest.remove_prefix(colon + 1);
  while (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  const auto end = rest.find_first_of("/?#");
  if (!read_authority(rest.substr(0, end), url)) return std::nullopt;
  rest = end == std::string_view::npos ? "" : rest.substr(end);
  // The fragment is cut off before the query, since a "?" after "#" belongs to the fragment:
  // "/p#a?b" has no query.
  if (const auto hash = rest.find('#'); hash != std::string_view::npos) {
    url.fragment = encode(rest.substr(hash + 1), Set::fragment);
    rest = rest.substr(0, hash);
  }
  if (const auto q = rest.find('?'); q != std::string_view::npos) {
    url.query = encode(rest.substr(q + 1), Set::query);
    rest = rest.substr(0, q);
  }
  url.path = parse_path(rest);
  return url;
}

}  // namespace oauth
