// The four 1.x import commands of the plugin, decoded at the edge like the others.
#pragma once

#include <nlohmann/json.hpp>

#include "plugins/nivora-db/commands/decode.hpp"

namespace nivora_db {

struct DbState;

Decoded probe_v1_store_cmd(DbState& state, nlohmann::json& args);
Decoded copy_file_cmd(DbState& state, nlohmann::json& args);
Decoded copy_v1_attachments_cmd(DbState& state, nlohmann::json& args);
Decoded remove_temp_cmd(DbState& state, nlohmann::json& args);

}  // namespace nivora_db
