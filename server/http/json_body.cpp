// Reading a request's JSON object body.
#include "server/http/json_body.hpp"

#include "host/common/json_reader.hpp"

namespace server::http {

std::variant<nlohmann::json, Response> json_object_body(const Request& request,
                                                        const std::string& request_id) {
  // The byte limit is the body's own size, so it turns nothing away here; the transport has
  // already held the body to its route's cap.
  auto parsed =
      common::read_json(request.body, {.max_depth = 16, .max_bytes = request.body.size()});
  if (!parsed) return error(400, "invalid_json", request_id);
  if (!parsed.value().is_object()) return error(400, "invalid_request", request_id);
  return std::move(parsed).value();
}

// A missing member and one of another type look alike here. When absent() is false and this is
// empty, the member is there with the wrong type.
std::optional<std::string> string_member(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

bool absent(const nlohmann::json& object, const char* key) {
  const auto it = object.find(key);
  return it == object.end() || it->is_null();
}

}  // namespace server::http
