// Small checks on texts that arrive from clients.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace server {

// The longest name the app's forms accept, in code points.
inline constexpr std::size_t kDisplayNameMax = 128;

/// Without leading and trailing ASCII white space.
std::string trimmed(std::string_view text);

/// With ASCII letters in lower case; other bytes as they are.
std::string ascii_lower(std::string text);

/// The number of UTF-8 code points (continuation bytes not counted).
std::size_t code_points(std::string_view text);

/// One "@" between a non-empty local part and a domain holding a dot, at most
/// 254 bytes, no white space or control characters.
bool plausible_email(std::string_view text);

}  // namespace server
