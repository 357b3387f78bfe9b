// Strict UTF-8 helpers shared by the JSON reader and writer, path handling, result rows
// and the journal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace common::utf8 {

/// Length of the valid UTF-8 sequence at `pos`, or 0 when the bytes there are not one.
std::size_t sequence_length(std::string_view text, std::size_t pos);

/// Bytes that one U+FFFD replaces at an invalid sequence at `pos`: the lead byte and the
/// continuation bytes that still formed a valid prefix, as most decoders do.
std::size_t invalid_prefix_length(std::string_view text, std::size_t pos);

/// The code point of the valid sequence at `pos` (call only where sequence_length > 0).
char32_t decode_at(std::string_view text, std::size_t pos);

bool is_valid(std::string_view text);

/// `text` with every invalid byte sequence replaced by U+FFFD.
std::string lossy(std::string_view text);

}  // namespace common::utf8
