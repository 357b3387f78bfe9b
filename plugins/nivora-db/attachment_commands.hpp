// The six attachment commands of the plugin, decoded at the edge like the others.
#pragma once

#include <nlohmann/json.hpp>

#include "plugins/nivora-db/commands/decode.hpp"

namespace nivora_db {

struct DbState;

Decoded attachment_import_cmd(DbState& state, nlohmann::json& args);
Decoded attachment_cancel_cmd(DbState& state, nlohmann::json& args);
Decoded attachment_write_bytes_cmd(DbState& state, nlohmann::json& args);
Decoded attachment_stat_cmd(DbState& state, nlohmann::json& args);
Decoded attachment_remove_cmd(DbState& state, nlohmann::json& args);
Decoded attachment_sweep_cmd(DbState& state, nlohmann::json& args);

}  // namespace nivora_db
