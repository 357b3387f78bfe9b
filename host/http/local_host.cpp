/*
 * Judges a host by its text alone, with no name lookup. Local names are tried first, then
 * bracketed IPv6, and whatever is left must read as dotted IPv4. An IPv4 address mapped into IPv6
 * is turned back into four bytes, so both forms share one range check. Text that fits none of
 * these forms is not local.
 */
#include "host/http/local_host.hpp"

#include <array>
#include <charconv>
#include <optional>
#include <string>

namespace http {
namespace {

bool ends_with(std::string_view s, std::string_view suffix) {
  return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

std::optional<unsigned> hex_group(std::string_view g) {
  if (g.empty() || g.size() > 4) return std::nullopt;
  unsigned v = 0;
  // from_chars stops at the first character that is no hex digit, so the end check below refuses a
  // group with anything left over, such as a further colon.
  const auto [end, ec] = std::from_chars(g.data(), g.data() + g.size(), v, 16);
  if (ec != std::errc() || end != g.data() + g.size()) return std::nullopt;
  return v;
}

bool local_ipv4(const std::array<unsigned, 4>& b) {
  return b[0] == 127 || b[0] == 10 || (b[0] == 172 && b[1] >= 16 && b[1] <= 31) ||
         (b[0] == 192 && b[1] == 168) || (b[0] == 169 && b[1] == 254);
}

std::optional<std::array<unsigned, 4>> dotted(std::string_view host) {
  std::array<unsigned, 4> b{};
  for (std::size_t i = 0; i < 4; ++i) {
    const auto dot = host.find('.');
    // A dot must follow each of the first three parts and none the fourth: "127.0.0" fails at i =
    // 2 and "127.0.0.1.5" at i = 3.
    if ((i < 3) == (dot == std::string_view::npos)) return std::nullopt;
    const auto part = host.substr(0, dot);
    const auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), b[i]);
    if (part.empty() || ec != std::errc() || end != part.data() + part.size()) return std::nullopt;
    host = dot == std::string_view::npos ? "" : host.substr(dot + 1);
  }
  return b;
}

}  // namespace

bool is_local_host(std::string_view host) {
  if (host == "localhost" || ends_with(host, ".localhost") || ends_with(host, ".local"))
    return true;
  if (host == "[::1]") return true;
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    const auto inside = host.substr(1, host.size() - 2);
    constexpr std::string_view kMapped = "::ffff:";
    if (inside.substr(0, kMapped.size()) == kMapped) {
      const auto groups = inside.substr(kMapped.size());
      const auto colon = groups.find(':');
      if (colon == std::string_view::npos) return false;
      const auto hi = hex_group(groups.substr(0, colon));
      const auto lo = hex_group(groups.substr(colon + 1));
      if (!hi || !lo) return false;
      // Each group holds two bytes: c0a8:114 splits into 192, 168, 1 and 20, which is a private
      // address.
      return local_ipv4({*hi >> 8, *hi & 255, *lo >> 8, *lo & 255});
    }
    const auto first = inside.substr(0, inside.find(':'));
    // Both ranges below need four hex digits, so a shorter first group, as in "[fc0::1]", cannot
    // be in them.
    if (first.size() != 4) return false;
    const auto g = hex_group(first);
    return g && ((*g >= 0xfc00 && *g <= 0xfdff) || (*g >= 0xfe80 && *g <= 0xfebf));
  }
  const auto b = dotted(host);
  return b && (*b)[0] <= 255 && (*b)[1] <= 255 && local_ipv4(*b);
}

}  // namespace http
