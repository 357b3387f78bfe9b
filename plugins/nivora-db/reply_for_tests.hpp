// Reads a reply's result back as a JSON value; test binaries only.
#pragma once

#include <variant>

#include <nlohmann/json.hpp>

#include "plugins/nivora-db/plugin.hpp"

namespace nivora_db::testing {

inline bool is_result(const Reply& reply) { return std::holds_alternative<JsonText>(reply); }

/// The result as JSON; throws when the reply is not a result.
inline nlohmann::json result_json(const Reply& reply) {
  return nlohmann::json::parse(std::get<JsonText>(reply).text);
}

}  // namespace nivora_db::testing
