// A replica's three files in the data root, checked before they are deleted so that a
// link or a folder planted under one of their names is never followed or removed.
#pragma once

#include <array>
#include <filesystem>
#include <string_view>

#include "plugins/nivora-db/root/data_root.hpp"
#include "plugins/nivora-db/root/db_error.hpp"

namespace nivora_db {

/// -wal, -shm, then the database: the order they are inspected and deleted in.
using ReplicaFiles = std::array<std::filesystem::path, 3>;

/// "online", or "ds_" followed by 1 to 13 of [0-9a-z]: the sources that keep a replica.
bool is_replica_id(std::string_view id);

/// The files of "nivora-src-{id}.db" in the data root; the id must already be checked.
DbResult<ReplicaFiles> replica_files(const DataRoot& root, std::string_view id);

/// Looks at each file without following links: a missing file is skipped; any other must
/// be a regular file whose canonical folder is the canonical data root, else
/// "outside_scope". Changes nothing.
DbResult<void> check_replica_files(const DataRoot& root, const ReplicaFiles& files);

/// Unlinks the files in order; one already gone is no failure. The first other failure
/// stops, and what was deleted before it stays deleted.
DbResult<void> delete_replica_files(const ReplicaFiles& files);

}  // namespace nivora_db
