// Percent-encoding of form values and query parameters.
#pragma once

#include <string>
#include <string_view>

namespace oauth {

/// Every byte but ASCII letters, digits and "-._~" as "%XX", upper-case hex.
std::string percent_encode(std::string_view bytes);

}  // namespace oauth
