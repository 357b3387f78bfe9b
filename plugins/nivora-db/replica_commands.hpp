// The command that removes a data source's copy on this device.
#pragma once

#include <nlohmann/json.hpp>

#include "plugins/nivora-db/commands/decode.hpp"

namespace nivora_db {

struct DbState;

/// Removes "nivora-src-{sourceId}.db" and its companion files from the data root. The name
/// comes only from a checked source id ("online" or "ds_" and 1 to 13 of [0-9a-z]); any other
/// id is "invalid_argument" and touches nothing. A file already gone is success.
Decoded remove_replica_cmd(DbState& state, nlohmann::json& args);

}  // namespace nivora_db
