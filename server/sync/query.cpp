// The numbers a sync request carries in its query.
#include "server/sync/query.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace server::sync {

std::int64_t cursor_of(const std::optional<std::string>& text) {
  if (!text || text->empty()) return 0;
  char* end = nullptr;
  const double value = std::strtod(text->c_str(), &end);
  if (end != text->c_str() + text->size() || !std::isfinite(value) || value <= 0) return 0;
  // Past 2^62 no real channel has a seq; clamping keeps the cast defined.
  constexpr double kHighest = 4.0e18;
  return static_cast<std::int64_t>(std::floor(std::min(value, kHighest)));
}

std::int64_t page_size_of(const std::optional<std::string>& text, std::int64_t fallback,
                          std::int64_t most) {
  const std::int64_t value = cursor_of(text);
  if (value == 0) return fallback;
  return value < most ? value : most;
}

}  // namespace server::sync
