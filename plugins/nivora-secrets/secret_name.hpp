// The rule for secret names, shared with the web UI: an ASCII letter, then ASCII
// letters, digits, "_" or "-", then any number of "." segments that are not empty and
// hold neither whitespace, control characters nor ".".
#pragma once

#include <string_view>

namespace nivora_secrets {

/// Whether `name` matches ^[A-Za-z][A-Za-z0-9_-]*(\.[^\s.\p{Cc}\p{Cs}]+)*$ as the web
/// UI's regular expression reads it (whitespace as JavaScript defines it). Text that is
/// not valid UTF-8 is refused.
bool is_valid_secret_name(std::string_view name);

}  // namespace nivora_secrets
