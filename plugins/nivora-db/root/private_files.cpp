// Private folders and directory flushes for the data root.
#include "plugins/nivora-db/root/private_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace nivora_db {

namespace fs = std::filesystem;

DbResult<void> ensure_private_dir(const fs::path& dir, std::string_view context) {
  std::error_code ec;
  if (dir.has_parent_path() && dir.parent_path() != dir) {
    fs::create_directories(dir.parent_path(), ec);
    if (ec) return DbError::io(context, ec.message());
  }
  if (::mkdir(dir.c_str(), kPrivateDirMode) != 0 && errno != EEXIST) {
    return DbError::io(context, errno);
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) return DbError::io(context, errno);
  // mkdir reports EEXIST for a regular file at the path too.
  if (!S_ISDIR(st.st_mode)) return DbError::io(context, ENOTDIR);
  // A folder made by an older version is 0755; only the owner may narrow it, and a folder
  // of someone else's (a shared test root) is left as it is.
  if (st.st_uid == ::geteuid() && (st.st_mode & 077) != 0 &&
      ::chmod(dir.c_str(), st.st_mode & 07700) != 0) {
    return DbError::io(context, errno);
  }
  return {};
}

DbResult<void> fsync_dir(const fs::path& dir, std::string_view context) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DbError::io(context, errno);
  const int rc = ::fsync(fd);
  const int err = errno;
  ::close(fd);
  if (rc != 0) return DbError::io(context, err);
  return {};
}

}  // namespace nivora_db
