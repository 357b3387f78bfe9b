// The server's one source of time.
#include "server/clock.hpp"

#include <cstdio>
#include <ctime>

namespace server {

// Formats epoch milliseconds as UTC text, so 1500 gives "1970-01-01T00:00:01.500Z". Whole seconds
// go through gmtime_r into a local struct; the remainder fills the last three digits.
std::string iso_of(std::int64_t epoch_ms) {
  const std::time_t seconds = static_cast<std::time_t>(epoch_ms / 1000);
  std::tm parts{};
  gmtime_r(&seconds, &parts);
  char out[64];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                static_cast<int>(epoch_ms % 1000));
  return out;
}

}  // namespace server
