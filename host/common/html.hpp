// Escaping text for HTML, shared by the result pages of the app and the server.
#pragma once

#include <string>
#include <string_view>

namespace common {

/// Replaces & < > " ' by their entities, so the text is safe in element
/// content and in quoted attribute values.
std::string escape_html(std::string_view text);

}  // namespace common
