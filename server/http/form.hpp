// URL-encoded forms and queries.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/http/message.hpp"

namespace server::http {

/// Decodes "a=1&b=x+y" into ordered pairs ("+" is a space). Empty when an
/// escape is broken or a decoded value holds a NUL.
std::optional<Pairs> parse_form(std::string_view text);

/// The value of `key` when it appears exactly once; empty when absent or repeated.
std::optional<std::string> single(const Pairs& pairs, std::string_view key);

/// Percent-encodes every byte but ASCII letters, digits and "-._~".
std::string encode_component(std::string_view text);

}  // namespace server::http
