// Secret names, checked code point by code point so that the host and the web UI agree.
#include "plugins/nivora-secrets/secret_name.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>

namespace nivora_secrets {

namespace {

bool is_ascii_letter(char32_t c) { return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z'); }

bool is_head_char(char32_t c) {
  return is_ascii_letter(c) || (c >= U'0' && c <= U'9') || c == U'_' || c == U'-';
}

// JavaScript's \s: its WhiteSpace and LineTerminator code points.
constexpr std::array<char32_t, 14> kJsSpaces = {0x09,   0x0A,   0x0B,   0x0C,   0x0D,
                                                0x20,   0xA0,   0x1680, 0x2028, 0x2029,
                                                0x202F, 0x205F, 0x3000, 0xFEFF};

// C0, DEL and C1: a NUL ends the name early in the credential store.
bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool is_js_space(char32_t c) {
  return (c >= 0x2000 && c <= 0x200A) ||
         std::find(kJsSpaces.begin(), kJsSpaces.end(), c) != kJsSpaces.end();
}

// Decodes the code point at `pos` and advances past it; none for invalid UTF-8
// (overlong forms, surrogates and values above U+10FFFF included).
std::optional<char32_t> next_code_point(std::string_view text, std::size_t& pos) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(pos);
  if (lead < 0x80) {
    ++pos;
    return lead;
  }
  // Sequence length, the lead byte's payload bits, and the smallest code point that
  // needs this many bytes (anything below is an overlong form).
  std::size_t len = 0;
  char32_t cp = 0;
  char32_t min = 0;
  if ((lead & 0xE0) == 0xC0) {
    len = 2;
    cp = lead & 0x1F;
    min = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    len = 3;
    cp = lead & 0x0F;
    min = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    len = 4;
    cp = lead & 0x07;
    min = 0x10000;
  } else {
    return std::nullopt;
  }
  if (pos + len > text.size()) return std::nullopt;
  for (std::size_t i = 1; i < len; ++i) {
    if ((byte(pos + i) & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (byte(pos + i) & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  pos += len;
  return cp;
}

}  // namespace

bool is_valid_secret_name(std::string_view name) {
  if (name.empty() || !is_ascii_letter(static_cast<unsigned char>(name[0]))) return false;
  std::size_t pos = 1;
  while (pos < name.size() && name[pos] != '.') {
    if (!is_head_char(static_cast<unsigned char>(name[pos]))) return false;
    ++pos;
  }
  // Each "." opens a segment of at least one code point that is neither ".", space
  // nor a control character.
  std::size_t segment = 0;
  bool in_segment = false;
  while (pos < name.size()) {
    auto cp = next_code_point(name, pos);
    if (!cp) return false;
    if (*cp == U'.') {
      if (in_segment && segment == 0) return false;
      in_segment = true;
      segment = 0;
    } else if (is_js_space(*cp) || is_control(*cp)) {
      return false;
    } else {
      ++segment;
    }
  }
  return !in_segment || segment > 0;
}

}  // namespace nivora_secrets
