// Reading the browser's callback request on the loopback listener.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace oauth {

/// What a callback carries; a present value may be empty.
struct CallbackParams {
  std::optional<std::string> code;
  std::optional<std::string> state;
  std::optional<std::string> error;
  std::optional<std::string> request_id;
  bool operator==(const CallbackParams&) const = default;
};

/// The parameters of a "GET /callback?..." request with a code or an error;
/// none for anything else. `request` is text already made valid UTF-8.
std::optional<CallbackParams> parse_callback(std::string_view request);

}  // namespace oauth
