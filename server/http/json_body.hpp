// Reading a request's JSON object body, with a coded answer for what is not one.
#pragma once

#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

#include "server/http/message.hpp"

namespace server::http {

/// The body as a JSON object, or the 400 answer: "invalid_json" when it is
/// not JSON (or nests too deep), "invalid_request" when it is not an object.
std::variant<nlohmann::json, Response> json_object_body(const Request& request,
                                                        const std::string& request_id);

/// The member `key` when it is a string; empty otherwise.
std::optional<std::string> string_member(const nlohmann::json& object, const char* key);

/// True when `key` is absent or null.
bool absent(const nlohmann::json& object, const char* key);

}  // namespace server::http
