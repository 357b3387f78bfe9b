// Reading the files the program keeps in its data and configuration folders: a FIFO or a
// device put in a file's place is refused at once instead of blocking the reader forever.
#pragma once

#include <cerrno>
#include <cstddef>
#include <filesystem>
#include <limits>
#include <string>

#include "host/common/result.hpp"

namespace common {

/// Why a file was not read: a system error (`error` is the errno, ENOENT when nothing is
/// at the path), or a refusal for what the file is; `text` says it in words.
struct FileRefusal {
  enum class Kind { system, not_regular, link, too_large };
  Kind kind = Kind::system;
  int error = 0;
  std::string text;

  bool missing() const { return kind == Kind::system && error == ENOENT; }
};

/// A read-only descriptor, closed with its owner.
class ReadFd {
 public:
  explicit ReadFd(int fd) : fd_(fd) {}
  ReadFd(ReadFd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ReadFd& operator=(ReadFd&&) = delete;
  ReadFd(const ReadFd&) = delete;
  ReadFd& operator=(const ReadFd&) = delete;
  ~ReadFd();
  int get() const { return fd_; }

 private:
  int fd_;
};

enum class Links { follow, refuse };

/// Opens `path` for reading without blocking (a FIFO opens at once) and refuses it unless
/// `fstat` finds a regular file; with Links::refuse a link at the last name is refused too.
/// Any thread.
Result<ReadFd, FileRefusal> open_regular(const std::filesystem::path& path,
                                         Links links = Links::follow);

/// The whole of a regular file opened as above; a file over `max_bytes` is refused.
Result<std::string, FileRefusal> read_regular(
    const std::filesystem::path& path,
    std::size_t max_bytes = std::numeric_limits<std::size_t>::max(), Links links = Links::follow);

}  // namespace common
