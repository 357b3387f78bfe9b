// The command that removes a data source's copy on this device.
#pragma once

#include <nlohmann/json.hpp>

#include "plugins/nivora-db/commands/decode.hpp"

namespace nivora_db {

struct DbState;

/// Removes "nivora-src-{sourceId}.db" and its -wal and -shm files from the data root. The
/// name comes only from a checked source id ("online" or "ds_" and 1 to 13 of [0-9a-z]); any
/// other id is "invalid_argument" and touches nothing. A file already gone is success; a
/// link or a folder under one of the names is refused, as is a replica a command is using.
Decoded remove_replica_cmd(DbState& state, nlohmann::json& args);

}  // namespace nivora_db
