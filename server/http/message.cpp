// The plain request and answer records of the route handlers.
#include "server/http/message.hpp"

#include <algorithm>
#include <cctype>

namespace server::http {

// Only `name` is folded to lower case, so the stored keys must already be lower-cased, as
// request_of does. For a repeated header the first value wins.
std::optional<std::string> Request::header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (std::equal(key.begin(), key.end(), name.begin(), name.end(), [](char a, char b) {
          return a == std::tolower(static_cast<unsigned char>(b));
        })) {
      return value;
    }
  }
  return std::nullopt;
}

// The replace handler puts U+FFFD in place of invalid UTF-8; the default one would throw on it.
Response json(int status, const nlohmann::json& body) {
  return {status,
          "application/json",
          body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
          {}};
}

Response error(int status, std::string_view code, const std::string& request_id,
               const nlohmann::json& extra) {
  nlohmann::json body = extra;
  // Written after `extra` is copied, so these two members win over any of the same name in it.
  body["error"] = code;
  body["request_id"] = request_id;
  return json(status, body);
}

// The policy allows inline styles only: scripts, images and framing by other pages are blocked.
Response html(int status, std::string body) {
  return {status,
          "text/html; charset=utf-8",
          std::move(body),
          {{"Content-Security-Policy",
            "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'"},
           {"Referrer-Policy", "no-referrer"}}};
}

Response redirect(int status, const std::string& location) {
  return {status, "text/plain", "", {{"Location", location}, {"Referrer-Policy", "no-referrer"}}};
}

}  // namespace server::http
