// The numbers a sync request carries in its query.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace server::sync {

/// A cursor: a number or numeric text, floored; anything that is not a
/// finite number above 0 (absent, text, negative) reads as 0.
std::int64_t cursor_of(const std::optional<std::string>& text);

/// A page size: read like a cursor, `fallback` when that gives 0, and at
/// most `most`.
std::int64_t page_size_of(const std::optional<std::string>& text, std::int64_t fallback,
                          std::int64_t most);

}  // namespace server::sync
