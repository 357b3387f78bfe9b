// URL-encoded forms and queries.
#include "server/http/form.hpp"

#include <glib.h>

namespace server::http {

namespace {

// Runs on one key or value after the split on "&" and "=", so an escaped "%26" becomes a literal
// "&" in the text instead of a separator.
std::optional<std::string> decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      if (i + 2 >= text.size()) return std::nullopt;
      const int hi = g_ascii_xdigit_value(text[i + 1]);
      const int lo = g_ascii_xdigit_value(text[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      // "%2F" gives hi 2 and lo 15, so 2 * 16 + 15 = 47, the byte "/".
      out += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      out += c;
    }
  }
  // Checked on the decoded text, so "%00" and a raw NUL byte are both refused.
  if (out.find('\0') != std::string::npos) return std::nullopt;
  return out;
}

}  // namespace

std::optional<Pairs> parse_form(std::string_view text) {
  Pairs pairs;
  std::size_t start = 0;
  while (start <= text.size()) {
    const auto end = std::min(text.find('&', start), text.size());
    const auto piece = text.substr(start, end - start);
    if (!piece.empty()) {
      const auto eq = piece.find('=');
      // Without "=", eq is npos and the whole piece is the key: "flag" gives ("flag", ""). Only
      // the first "=" splits: "a=b=c" gives ("a", "b=c").
      auto key = decode(piece.substr(0, eq));
      auto value = decode(eq == piece.npos ? std::string_view() : piece.substr(eq + 1));
      if (!key || !value) return std::nullopt;
      pairs.emplace_back(std::move(*key), std::move(*value));
    }
    // After the last piece end is text.size(), so start moves past it and the loop ends.
    start = end + 1;
  }
  return pairs;
}

std::optional<std::string> single(const Pairs& pairs, std::string_view key) {
  std::optional<std::string> found;
  for (const auto& [k, v] : pairs) {
    if (k != key) continue;
    if (found) return std::nullopt;
    found = v;
  }
  return found;
}

std::string encode_component(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char raw : text) {
    // As a signed char, bytes from 0x80 up could be negative and index outside kHex; unsigned,
    // 0xC3 becomes "%C3".
    const auto c = static_cast<unsigned char>(raw);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
        c == '.' || c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace server::http
