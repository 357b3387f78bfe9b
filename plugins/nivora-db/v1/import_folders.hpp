// The temporary folders the 1.x import copies into. Only folders this process made are
// ever opened or removed, and only when they are still real folders, never links.
// Thread note: every method may be called from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <set>

#include "plugins/nivora-db/root/db_error.hpp"

namespace nivora_db {

/// The name every import folder begins with.
inline constexpr std::string_view kImportFolderPrefix = "nivora2-import-";

class ImportFolders {
 public:
  explicit ImportFolders(const std::filesystem::path& temp_dir);

  const std::filesystem::path& temp_dir() const { return temp_dir_; }

  /// Makes "nivora2-import-{now_ms}" (mode 0700), or the first free "-1" to "-999" after
  /// it when a file, folder or link of that name exists, and records it. Fails with
  /// io_error ("create the import folder", or "no free import folder name").
  DbResult<std::filesystem::path> make(std::int64_t now_ms);

  /// True when `dir` (a normalised path) was made here and is still a folder of this
  /// user, looked at without following a link.
  bool holds(const std::filesystem::path& dir) const;

  void forget(const std::filesystem::path& dir);

 private:
  std::filesystem::path temp_dir_;
  mutable std::mutex mu_;
  std::set<std::filesystem::path> made_;  // guarded by mu_
};

}  // namespace nivora_db
