// Small checks on texts that arrive from clients.
#include "server/text.hpp"

#include <cctype>

namespace server {

// Cleans and checks client text byte by byte, with no full UTF-8 validation; text of only white
// space trims to an empty string.
std::string trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n\f\v");
  if (first == text.npos) return "";
  const auto last = text.find_last_not_of(" \t\r\n\f\v");
  return std::string(text.substr(first, last - first + 1));
}

std::string ascii_lower(std::string text) {
  for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::size_t code_points(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) {
    // Continuation bytes look like 10xxxxxx, so the two bytes C3 A9 count as one code point.
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++count;
  }
  return count;
}

bool plausible_email(std::string_view text) {
  if (text.size() < 3 || text.size() > 254) return false;
  for (const char c : text) {
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  }
  const auto at = text.find('@');
  if (at == 0 || at == text.npos || text.find('@', at + 1) != text.npos) return false;
  const auto domain = text.substr(at + 1);
  const auto dot = domain.find('.');
  // The first dot may neither start nor end the domain: "b.c" passes with 2 < 3, while "b." fails
  // with 2 < 2.
  return dot != 0 && dot != domain.npos && dot + 1 < domain.size();
}

}  // namespace server
