// Temporary sibling, fsync, rename, folder fsync.
#include "host/framework/atomic_file.hpp"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace framework {
namespace {

// The error number is an argument, so errno is read at the call, before the allocations here can
// change it.
std::string failure(std::string_view operation, const std::filesystem::path& path, int error) {
  return std::string(operation) + " " + path.string() + ": " + std::strerror(error);
}

Result<void, std::string> write_all(int fd, std::string_view bytes,
                                    const std::filesystem::path& path) {
  // write may take fewer bytes than offered: after 4 of 10, the loop goes on with the remaining 6.
  // A call interrupted by a signal is repeated. Empty input succeeds without a write.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return err(failure("write", path, errno));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Result<void, std::string> sync_folder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return err(failure("open the folder", folder, errno));
  const int synced = ::fsync(fd);
  // Saved before close, which may overwrite errno.
  const int error = errno;
  ::close(fd);
  if (synced != 0) return err(failure("fsync the folder", folder, error));
  return {};
}

// Writes, fsyncs and closes the open temporary file.
Result<void, std::string> fill(int fd, std::string_view bytes, mode_t mode,
                               const std::filesystem::path& temp) {
  // Each later step runs only while `written` is still good, so the first failure is the one
  // reported.
  auto written = write_all(fd, bytes, temp);
  if (written && ::fchmod(fd, mode) != 0) written = err(failure("chmod", temp, errno));
  // fsync before the rename, or a crash can leave an empty file under the real name.
  if (written && ::fsync(fd) != 0) written = err(failure("fsync", temp, errno));
  // The descriptor is closed on every path, but a close error counts only when nothing failed
  // earlier.
  if (::close(fd) != 0 && written) written = err(failure("close", temp, errno));
  return written;
}

}  // namespace

Result<void, std::string> write_file_atomic(const std::filesystem::path& path,
                                            std::string_view bytes, mode_t mode) {
  // A bare file name has no parent, so the current folder is used.
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  // The temporary sits beside the target because rename cannot cross file systems: "a/f.json"
  // gives "a/.f.json.XXXXXX". mkostemp then fills in the X's, so `temp` holds the real name.
  std::string temp = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return err(failure("create a temporary file for", path, errno));
  auto filled = fill(fd, bytes, mode, temp);
  if (filled && ::rename(temp.c_str(), path.c_str()) != 0) {
    filled = err(failure("rename into", path, errno));
  }
  if (!filled) {
    ::unlink(temp.c_str());  // best effort: the real file is untouched either way
    return filled;
  }
  return sync_folder(folder);
}

}  // namespace framework
