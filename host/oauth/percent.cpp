/*
 * Encodes text byte by byte, so a multi-byte UTF-8 character becomes several "%XX" groups.
 */
#include "host/oauth/percent.hpp"

namespace oauth {

std::string percent_encode(std::string_view bytes) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(bytes.size());
  for (const char ch : bytes) {
    // Unsigned, so the shift and mask below give indexes 0 to 15: "/" (0x2F) becomes "%2F".
    const auto c = static_cast<unsigned char>(ch);
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += ch;
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 15];
    }
  }
  return out;
}

}  // namespace oauth
