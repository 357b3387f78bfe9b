// Streaming copy with a digest; every failure names the step and the system's text.
#include "plugins/nivora-db/v1/file_copy.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>

#include <cerrno>
#include <memory>
#include <vector>

#include "host/common/regular_file.hpp"
#include "plugins/nivora-db/root/private_files.hpp"

namespace nivora_db {

namespace fs = std::filesystem;

namespace {

// Size of the one heap buffer that a copy reads into; a longer file just takes more rounds of the
// loop.
constexpr std::size_t kChunk = 262144;
constexpr std::string_view kRead = "read the 1.x store";
constexpr std::string_view kWrite = "write the import copy";
constexpr std::string_view kFsync = "fsync the import copy";

// Owns one descriptor and closes it on scope exit. Copying is deleted because two owners would
// close the same number twice, and the second close could hit an unrelated file.
struct Fd {
  int fd = -1;
  explicit Fd(int f) : fd(f) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

struct MdFree {
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

// write may take fewer bytes than asked, so the loop moves on by what was taken: if 100000 of
// 262144 bytes go out, the next call starts at offset 100000 with 162144 left. An interrupted call
// is repeated with nothing lost.
DbResult<void> write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DbError::io(kWrite, errno);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return {};
}

}  // namespace

// Hashes the bytes as they are read, not what landed on disk. `to_fd` is never closed here, and
// after a failure it keeps whatever was already written.
DbResult<Sha256> copy_into(const fs::path& from, int to_fd, common::Links links) {
  // Opened without blocking, so a FIFO put in place of the store cannot hang the pool.
  auto opened = common::open_regular(from, links);
  if (!opened) return DbError::io(kRead, opened.error().text);
  const common::ReadFd in = std::move(opened).value();
  std::unique_ptr<EVP_MD_CTX, MdFree> ctx(EVP_MD_CTX_new());
  if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) {
    return DbError::make(ErrorCode::internal, "the SHA-256 digest could not start");
  }
  std::vector<char> buffer(kChunk);
  for (;;) {
    const ssize_t n = ::read(in.get(), buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return DbError::io(kRead, errno);
    }
    if (n == 0) break;
    EVP_DigestUpdate(ctx.get(), buffer.data(), static_cast<std::size_t>(n));
    if (auto w = write_all(to_fd, buffer.data(), static_cast<std::size_t>(n)); !w) {
      return std::move(w).error();
    }
  }
  // The digest is handed out only once the data is flushed. This covers the file's content; the
  // entry in its folder needs fsync_dir.
  if (::fsync(to_fd) != 0) return DbError::io(kFsync, errno);
  Sha256 digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(ctx.get(), digest.data(), &length);
  return digest;
}

DbResult<Sha256> copy_to_new_file(const fs::path& from, const fs::path& to) {
  const int fd =
      ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) return DbError::io(kWrite, errno);
  // Takes ownership right after the open, so the descriptor is closed whether copy_into succeeds
  // or fails.
  const Fd out(fd);
  return copy_into(from, out.fd);
}

}  // namespace nivora_db
