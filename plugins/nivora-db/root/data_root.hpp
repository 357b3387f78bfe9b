// The data root: the one folder the plugin keeps its files in, and the path rules that
// keep every file operation inside it and away from the 1.x data folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/nivora-db/root/db_error.hpp"

namespace nivora_db {

/// The 1.x version's application identifier; any path through a folder of this name is
/// off limits. The web store's guard uses the same value.
inline constexpr std::string_view kLegacyAppId = "com.nivora.tasks";

inline constexpr std::string_view kLegacyMessage =
    "PD-969: the Nivora 1.x folder is never opened or written";

class DataRoot {
 public:
  /// Fails with "invalid_argument" for a relative path and "outside_scope" for a path in
  /// the 1.x folder. Touches no file.
  static DbResult<DataRoot> make(std::filesystem::path path);

  const std::filesystem::path& path() const { return path_; }

  /// Creates the folder (mode 0700) and its missing ancestors, and narrows an existing one
  /// to 0700; an existing folder is success.
  DbResult<void> ensure() const;

  /// The root joined with a bare file name ("a bare file name is required" otherwise).
  DbResult<std::filesystem::path> db_file(std::string_view name) const;

  std::filesystem::path attachments_dir() const { return path_ / "attachments"; }

 private:
  explicit DataRoot(std::filesystem::path path) : path_(std::move(path)) {}
  std::filesystem::path path_;
};

DbResult<void> check_file_name(std::string_view name);

/// True when an ordinary component equals the 1.x identifier, ASCII case ignored.
bool is_legacy_path(const std::filesystem::path& path);

/// Strict containment by text: absolute, no "..", not the base itself, and the base's
/// components lead the path's. Never touches the disk.
bool is_inside(const std::filesystem::path& path, const std::filesystem::path& base);

/// The ordinary components of a path's text: empty and "." components dropped.
std::vector<std::string> path_components(const std::filesystem::path& path);

/// "/" followed by the components joined with "/".
std::filesystem::path join_components(const std::vector<std::string>& components);

}  // namespace nivora_db
