// UTF-8 helpers shared by path handling, result rows and the journal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nivora_db::utf8 {

/// Length of the valid UTF-8 sequence at `pos`, or 0 when the bytes there are not one.
std::size_t sequence_length(std::string_view text, std::size_t pos);

/// The code point of the valid sequence at `pos` (call only where sequence_length > 0).
char32_t decode_at(std::string_view text, std::size_t pos);

bool is_valid(std::string_view text);

/// `text` with every invalid byte sequence replaced by U+FFFD.
std::string lossy(std::string_view text);

}  // namespace nivora_db::utf8
