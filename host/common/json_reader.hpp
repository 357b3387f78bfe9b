// A bounded JSON reader for text that comes from outside (IPC, the plugin harness):
// nesting and size are limited, so hostile input gets a clear error instead of a crash,
// and an unpaired UTF-16 surrogate escape reads as U+FFFD instead of failing the text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/common/result.hpp"

namespace common {

struct JsonLimits {
  /// Arrays and objects nested deeper than this are refused.
  std::size_t max_depth = 128;
  /// Texts longer than this are refused before any parsing.
  std::size_t max_bytes = std::size_t{64} << 20;
};

inline constexpr JsonLimits kDefaultJsonLimits{};

/// Parses one JSON text (RFC 8259, UTF-8) into a value. Integers without fraction or
/// exponent become unsigned (non-negative) or signed integers when they fit, numbers
/// otherwise; of repeated keys the last wins. Fails with a short English text naming the
/// byte offset: invalid JSON, "too deeply nested", "too large".
Result<nlohmann::json, std::string> read_json(std::string_view text,
                                              JsonLimits limits = kDefaultJsonLimits);

/// True when `value` nests arrays and objects deeper than `max_depth`. Walks without
/// recursion, so any depth is safe to test.
bool json_deeper_than(const nlohmann::json& value, std::size_t max_depth);

}  // namespace common
