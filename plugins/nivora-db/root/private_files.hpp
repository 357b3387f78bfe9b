// Files and folders that only the user may read, and the directory flush that makes a
// new or renamed file survive a power loss.
#pragma once

#include <sys/types.h>

#include <filesystem>

#include "plugins/nivora-db/root/db_error.hpp"

namespace nivora_db {

/// Mode of every file the plugin creates: other local users must not read tasks.
inline constexpr mode_t kPrivateFileMode = 0600;
/// Mode of the data root and the folders the plugin creates in it.
inline constexpr mode_t kPrivateDirMode = 0700;

/// Creates `dir` with mode 0700 (missing ancestors get the usual 0777 less the umask) and
/// takes group and other bits off an existing `dir` that this user owns. Fails with
/// "io_error" and `context`.
DbResult<void> ensure_private_dir(const std::filesystem::path& dir, std::string_view context);

/// Flushes a folder's entries to disk: needed after a file in it was created or renamed,
/// or a crash can forget the file although its data was flushed.
DbResult<void> fsync_dir(const std::filesystem::path& dir, std::string_view context);

}  // namespace nivora_db
