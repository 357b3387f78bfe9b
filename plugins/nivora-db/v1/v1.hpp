// The host half of the 1.x import: find the 1.x store, copy it (with its write-ahead
// log) into a fresh import folder until two copies agree, copy the attachment files its
// records name, and remove import folders. The 1.x folder itself is only ever read.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plugins/nivora-db/root/db_error.hpp"
#include "plugins/nivora-db/v1/import_folders.hpp"

namespace nivora_db::v1 {

struct V1Store {
  std::filesystem::path path;
  std::uint64_t size_bytes = 0;
  /// Milliseconds since the epoch; 0 when unknown or before it.
  std::int64_t modified_at = 0;
};

struct V1Copy {
  std::filesystem::path temp_dir;
  std::filesystem::path db_path;
  bool wal_copied = false;
  int attempts = 0;
};

struct V1AttachmentCopy {
  std::vector<std::string> copied;
  std::vector<std::string> missing;
};

/// The 1.x folder: the configuration folder joined with the 1.x identifier.
std::filesystem::path resolve_v1_root(const std::filesystem::path& config_dir);

/// The 1.x "nivora.db" when it is a regular file (links followed), else nothing.
std::optional<V1Store> probe(const std::filesystem::path& v1_root);

/// Called after each copy pass with its number (1 to 3); a test seam, empty otherwise.
using PassHook = std::function<void(int pass)>;

/// Copies the store into a new import folder until two passes in a row have the same
/// digests (at most three passes). Errors: v1_not_found, v1_copy_unstable, io_error; on
/// any failure the import folder is removed again.
DbResult<V1Copy> copy_stable(const std::filesystem::path& v1_root, ImportFolders& folders,
                             std::int64_t now_ms, const PassHook& after_pass = {});

/// True for a bare file name: not empty, not "." or "..", no control characters, and
/// none of "/", "\" and ":".
bool is_bare_name(std::string_view name);

/// Copies the named files of the 1.x "attachments" folder into `attachments_dir`, each
/// replacing a file of its name. One name that is not bare refuses the whole call
/// (invalid_argument) before anything is copied; the first copy error ends the call.
DbResult<V1AttachmentCopy> copy_attachments(const std::filesystem::path& v1_root,
                                            const std::filesystem::path& attachments_dir,
                                            const std::vector<std::string>& names);

/// Removes an import folder this process made, with everything in it. A folder that is
/// not there counts as removed. Anything else, a link or a folder made by someone else
/// included, is outside_scope.
DbResult<void> remove_temp(ImportFolders& folders, const std::filesystem::path& dir);

/// Whether `db_path` (normalised) is a file directly inside an import folder that
/// `folders` holds, and not a link; the read-only open of a copy accepts only that.
bool is_import_copy(const ImportFolders& folders, const std::filesystem::path& db_path);

}  // namespace nivora_db::v1
