// Non-blocking open, a regular-file check on the open descriptor, and a bounded read.
#include "host/common/regular_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace common {

namespace {

using Kind = FileRefusal::Kind;

FileRefusal from_errno(int error) { return {Kind::system, error, std::strerror(error)}; }

}  // namespace

ReadFd::~ReadFd() {
  if (fd_ >= 0) ::close(fd_);
}

Result<ReadFd, FileRefusal> open_regular(const std::filesystem::path& path, Links links) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
  if (links == Links::refuse) flags |= O_NOFOLLOW;
  ReadFd fd(::open(path.c_str(), flags));
  if (fd.get() < 0) {
    // O_NOFOLLOW answers ELOOP for a link; say what it was.
    if (errno == ELOOP && links == Links::refuse) return FileRefusal{Kind::link, 0, "a link"};
    return from_errno(errno);
  }
  // The check is on the open descriptor, so nothing can be swapped in after it.
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return from_errno(errno);
  if (!S_ISREG(st.st_mode)) return FileRefusal{Kind::not_regular, 0, "not a regular file"};
  return fd;
}

Result<std::string, FileRefusal> read_regular(const std::filesystem::path& path,
                                              std::size_t max_bytes, Links links) {
  auto opened = open_regular(path, links);
  if (!opened) return std::move(opened).error();
  const int fd = opened.value().get();
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      return from_errno(errno);
    }
    if (n == 0) return text;
    if (static_cast<std::size_t>(n) > max_bytes - text.size()) {
      return FileRefusal{Kind::too_large, 0, "over " + std::to_string(max_bytes) + " bytes"};
    }
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace common
