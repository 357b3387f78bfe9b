// Strict UTF-8 decoding (no overlongs, no surrogates, nothing above U+10FFFF).
#include "host/common/utf8.hpp"

#include <cstdint>
#include <cstring>

namespace common::utf8 {

namespace {

// Plain char may be signed, which would make 0xE2 negative and break every range comparison below.
unsigned char byte_at(std::string_view text, std::size_t pos) {
  return static_cast<unsigned char>(text[pos]);
}

// The bounds test is part of the answer, so a sequence cut off by the end of the text simply has
// no continuation there.
bool is_continuation(std::string_view text, std::size_t pos) {
  return pos < text.size() && (byte_at(text, pos) & 0xC0) == 0x80;
}

}  // namespace

// Expects `pos` inside the text, at a place where sequence_length gave 0. The result is at least
// 1, which keeps lossy moving forward. E2 82 followed by "A" gives 2, so one mark replaces both
// bytes; E0 80 gives 1, because 80 is below the A0 that E0 requires.
std::size_t invalid_prefix_length(std::string_view text, std::size_t pos) {
  const unsigned char b = byte_at(text, pos);
  std::size_t len = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) len = 2;
  if (b >= 0xE0 && b <= 0xEF) len = 3;
  if (b >= 0xF0 && b <= 0xF4) len = 4;
  if (b == 0xE0) lo = 0xA0;
  if (b == 0xED) hi = 0x9F;
  if (b == 0xF0) lo = 0x90;
  if (b == 0xF4) hi = 0x8F;
  if (len == 0 || pos + 1 >= text.size()) return 1;
  const unsigned char second = byte_at(text, pos + 1);
  if (second < lo || second > hi) return 1;
  std::size_t skip = 2;
  while (skip < len && is_continuation(text, pos + skip)) ++skip;
  return skip;
}

std::size_t sequence_length(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  const unsigned char b = byte_at(text, pos);
  if (b < 0x80) return 1;
  std::size_t len = 0;
  unsigned char lo = 0x80;
  unsigned char hi = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    len = 2;
  } else if (b >= 0xE0 && b <= 0xEF) {
    len = 3;
    if (b == 0xE0) lo = 0xA0;  // overlong
    if (b == 0xED) hi = 0x9F;  // surrogates
  } else if (b >= 0xF0 && b <= 0xF4) {
    len = 4;
    if (b == 0xF0) lo = 0x90;  // overlong
    if (b == 0xF4) hi = 0x8F;  // above U+10FFFF
  } else {
    return 0;
  }
  if (pos + 1 >= text.size()) return 0;
  const unsigned char second = byte_at(text, pos + 1);
  if (second < lo || second > hi) return 0;
  // Only the second byte has a range narrowed by the lead byte; the later ones may be anything
  // from 80 to BF.
  for (std::size_t i = 2; i < len; ++i) {
    if (!is_continuation(text, pos + i)) return 0;
  }
  return len;
}

char32_t decode_at(std::string_view text, std::size_t pos) {
  const std::size_t len = sequence_length(text, pos);
  const unsigned char b = byte_at(text, pos);
  if (len <= 1) return b;
  // The shift drops the length bits of the lead byte: 0x1F, 0x0F or 0x07 remains for lengths 2, 3
  // and 4. E2 82 AC starts as 2, becomes 0x82 and ends as 0x20AC.
  char32_t cp = b & (0x7F >> len);
  for (std::size_t i = 1; i < len; ++i) cp = (cp << 6) | (byte_at(text, pos + i) & 0x3F);
  return cp;
}

bool is_valid(std::string_view text) {
  // Most text is ASCII: skip it eight bytes at a time before decoding the rest.
  std::size_t start = 0;
  while (start + 8 <= text.size()) {
    std::uint64_t word = 0;
    std::memcpy(&word, text.data() + start, 8);
    // A set high bit means a non-ASCII byte somewhere in the block. Everything before `start` is
    // ASCII, so the loop below begins on a character boundary.
    if ((word & 0x8080808080808080ULL) != 0) break;
    start += 8;
  }
  for (std::size_t pos = start; pos < text.size();) {
    const std::size_t len = sequence_length(text, pos);
    if (len == 0) return false;
    pos += len;
  }
  return true;
}

std::string lossy(std::string_view text) {
  if (is_valid(text)) return std::string(text);
  std::string out;
  // The replacement takes three bytes and may stand for a single one, so the output can outgrow
  // the input; the reserve is just a first guess.
  out.reserve(text.size() + 8);
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t len = sequence_length(text, pos);
    if (len > 0) {
      out.append(text.substr(pos, len));
      pos += len;
      continue;
    }
    out += "\xEF\xBF\xBD";
    pos += invalid_prefix_length(text, pos);
  }
  return out;
}

}  // namespace common::utf8
