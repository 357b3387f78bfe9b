// Cleaning of attachment file names, counted in code points, cut by bytes too.
#include "plugins/nivora-db/attachments/sanitise_name.hpp"

#include <array>
#include <string>

#include "plugins/nivora-db/root/utf8.hpp"

namespace nivora_db {

namespace {

using Chars = std::u32string;

// Each byte that starts no valid sequence becomes one U+FFFD and the scan moves on by one byte, so
// a valid character after a broken one is still read.
Chars decode(std::string_view text) {
  Chars out;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = utf8::sequence_length(text, pos);
    if (len == 0) {
      out.push_back(U'\uFFFD');
      ++pos;
      continue;
    }
    out.push_back(utf8::decode_at(text, pos));
    pos += len;
  }
  return out;
}

// Must agree with the branches of encode, since cut relies on it to predict the encoded size.
std::size_t byte_length(char32_t c) {
  if (c < 0x80) return 1;
  if (c < 0x800) return 2;
  if (c < 0x10000) return 3;
  return 4;
}

std::size_t byte_length(const Chars& chars) {
  std::size_t n = 0;
  for (char32_t c : chars) n += byte_length(c);
  return n;
}

// For example, U+00E9 takes the two-byte branch: 0xC0 | 3 and 0x80 | 0x29 give C3 A9.
std::string encode(const Chars& chars) {
  std::string out;
  for (char32_t c : chars) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Besides the reserved characters this drops both control ranges, 0x00 to 0x1F and 0x7F to 0x9F.
bool is_removed(char32_t c) {
  constexpr std::u32string_view reserved = U"<>:\"/\\|?*";
  return reserved.find(c) != std::u32string_view::npos || c <= 0x1F || (c >= 0x7F && c <= 0x9F);
}

void trim_dots_and_spaces(Chars& chars) {
  while (!chars.empty() && (chars.back() == U'.' || chars.back() == U' ')) chars.pop_back();
}

bool is_space(char32_t c) { return c == U' ' || (c >= U'\t' && c <= U'\r'); }

char32_t ascii_upper(char32_t c) { return c >= U'a' && c <= U'z' ? c - 32 : c; }

// Takes a copy because it trims and upper-cases the stem: "con " matches CON. COM and LPT need
// exactly one digit from 1 to 9, so COM0 and COM10 pass.
bool is_device_name(Chars stem) {
  while (!stem.empty() && is_space(stem.back())) stem.pop_back();
  for (char32_t& c : stem) c = ascii_upper(c);
  constexpr std::array<std::u32string_view, 4> plain = {U"CON", U"PRN", U"AUX", U"NUL"};
  for (auto word : plain) {
    if (stem == word) return true;
  }
  return stem.size() == 4 && (stem.compare(0, 3, U"COM") == 0 || stem.compare(0, 3, U"LPT") == 0) &&
         stem[3] >= U'1' && stem[3] <= U'9';
}

// The extension a cut keeps: from the last dot, unless that dot opens the name or the
// extension itself is too long to keep.
Chars extension_of(const Chars& chars) {
  const auto dot = chars.rfind(U'.');
  if (dot == Chars::npos || dot == 0) return {};
  Chars ext = chars.substr(dot);
  // Keeps the extension strictly below both limits, so the subtractions in cut cannot wrap and
  // leave room for at least one unit.
  if (ext.size() >= kNameMaxChars || byte_length(ext) >= kNameMaxBytes) return {};
  return ext;
}

// Limits characters first, then bytes. With 150 three-byte characters and ".txt", 116 characters
// (348 bytes) are kept at first, then dropped one by one to 65 (195 bytes) to fit the budget of
// 196, giving 199 bytes in all.
Chars cut(const Chars& chars) {
  const Chars ext = extension_of(chars);
  Chars kept = chars.substr(0, std::min(chars.size(), kNameMaxChars - ext.size()));
  const std::size_t byte_budget = kNameMaxBytes - byte_length(ext);
  std::size_t bytes = byte_length(kept);
  while (bytes > byte_budget) {
    bytes -= byte_length(kept.back());
    kept.pop_back();
  }
  // The cut can end right after a dot or space that was inside the name before.
  trim_dots_and_spaces(kept);
  return kept + ext;
}

}  // namespace

std::string sanitise_name(std::string_view name) {
  Chars chars;
  for (char32_t c : decode(name)) {
    if (!is_removed(c)) chars.push_back(c);
  }
  // Runs after the removal, which can expose a new ending: "a.?" becomes "a." and then "a".
  trim_dots_and_spaces(chars);
  const auto dot = chars.find(U'.');
  // Only the part before the first dot counts, so "con.tar.gz" becomes "_con.tar.gz". Without a
  // dot, `dot` is npos and the whole name is tested.
  if (is_device_name(chars.substr(0, dot))) chars.insert(chars.begin(), U'_');
  // Comes after the underscore is added, so that character is counted in the limits.
  if (chars.size() > kNameMaxChars || byte_length(chars) > kNameMaxBytes) chars = cut(chars);
  if (chars.empty()) return "_";
  return encode(chars);
}

}  // namespace nivora_db
