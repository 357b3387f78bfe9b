// Making and recognising the 1.x import's temporary folders.
#include "plugins/nivora-db/v1/import_folders.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "plugins/nivora-db/root/data_root.hpp"
#include "plugins/nivora-db/root/private_files.hpp"

namespace nivora_db {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxSuffix = 999;

}  // namespace

ImportFolders::ImportFolders(const fs::path& temp_dir)
    : temp_dir_(join_components(path_components(temp_dir))) {}

DbResult<fs::path> ImportFolders::make(std::int64_t now_ms) {
  const std::string base = std::string(kImportFolderPrefix) + std::to_string(now_ms);
  for (int suffix = 0; suffix <= kMaxSuffix; ++suffix) {
    const fs::path dir = temp_dir_ / (suffix == 0 ? base : base + "-" + std::to_string(suffix));
    // mkdir never follows a link at the name and fails with EEXIST for anything there.
    if (::mkdir(dir.c_str(), kPrivateDirMode) != 0) {
      if (errno == EEXIST) continue;
      return DbError::io("create the import folder", errno);
    }
    // The umask may have taken bits off, never added any; the folder is ours alone.
    if (::chmod(dir.c_str(), kPrivateDirMode) != 0) {
      const int err = errno;
      ::rmdir(dir.c_str());
      return DbError::io("create the import folder", err);
    }
    std::scoped_lock lock(mu_);
    made_.insert(dir);
    return dir;
  }
  return DbError::make(ErrorCode::io_error, "no free import folder name");
}

bool ImportFolders::holds(const fs::path& dir) const {
  {
    std::scoped_lock lock(mu_);
    if (made_.count(dir) == 0) return false;
  }
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0) return false;
  return S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

void ImportFolders::forget(const fs::path& dir) {
  std::scoped_lock lock(mu_);
  made_.erase(dir);
}

}  // namespace nivora_db
