// The attachments folder: grants, streamed copies, dropped bytes, stat, remove, sweep.
#include "plugins/nivora-db/attachments/attachments.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "plugins/nivora-db/attachments/sanitise_name.hpp"
#include "plugins/nivora-db/root/data_root.hpp"
#include "plugins/nivora-db/root/private_files.hpp"
#include "plugins/nivora-db/root/utf8.hpp"

namespace nivora_db {

namespace fs = std::filesystem;

namespace {

// Returned when a lock cannot be taken. `grant` and `cancel` have no result to carry it and simply
// do nothing.
DbError poisoned() { return DbError::make(ErrorCode::internal, "the attachments lock was poisoned"); }

DbError too_large() { return DbError::make(ErrorCode::too_large, "the file is over the size limit"); }

DbError legacy() { return DbError::make(ErrorCode::outside_scope, std::string(kLegacyMessage)); }

// Closes a descriptor once; the copy's failure paths need no bookkeeping.
class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { close(); }
  int get() const { return fd_; }
  bool ok() const { return fd_ >= 0; }
  // Marking the descriptor closed makes the destructor's later call harmless; closing the number
  // twice could hit a file opened elsewhere in between. The result is returned because close can
  // report a write error that came late.
  int close() {
    if (fd_ < 0) return 0;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

// Removes the temporary file unless the copy reached its final name.
class TempGuard {
 public:
  explicit TempGuard(fs::path path) : path_(std::move(path)) {}
  TempGuard(const TempGuard&) = delete;
  TempGuard& operator=(const TempGuard&) = delete;
  ~TempGuard() {
    if (!done_) ::unlink(path_.c_str());
  }
  void done() { done_ = true; }

 private:
  fs::path path_;
  bool done_ = false;
};

// write may take only part of the data, so the loop moves on by what was taken. An interrupted
// call is repeated, and a result of 0 counts as failure so that the loop cannot spin.
bool write_all(int fd, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

// Gives 0 at the end of the file. On a negative result errno is still that of the failed read.
ssize_t read_some(int fd, char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(fd, data, size);
    if (n >= 0 || errno != EINTR) return n;
  }
}

int open_temp(const fs::path& temp) {
  // O_TRUNC clears what an earlier, broken-off copy left behind. O_NOFOLLOW makes the open fail if
  // the temporary name is a symbolic link, and 0600 keeps the file to its owner.
  return ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
}

// Flushes, closes and renames the temporary file into place, then the folder's entry.
DbResult<void> finish(Fd& out, const fs::path& temp, const fs::path& target,
                      std::string_view fsync_context, std::string_view finish_context) {
  // The order matters: the bytes are flushed and the close checked before the rename, so the final
  // name does not appear on a copy whose write errors were still unreported. The rename then
  // replaces an older file of that name in one step.
  if (::fsync(out.get()) != 0) return DbError::io(fsync_context, errno);
  if (out.close() != 0) return DbError::io(fsync_context, errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) return DbError::io(finish_context, errno);
  // The data is on disk; a failed folder flush only risks the name after a power loss.
  (void)fsync_dir(target.parent_path(), finish_context);
  return {};
}

// The dash after the id is required, so "a1" matches "a1-x.png" but not "a12-x.png".
bool name_begins_with_id(const std::string& name, const std::set<std::string>& ids) {
  return std::any_of(ids.begin(), ids.end(), [&name](const std::string& id) {
    return name.size() > id.size() && name.compare(0, id.size(), id) == 0 && name[id.size()] == '-';
  });
}

bool ends_with(const std::string& text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

// With no slash or dot allowed, an id cannot add a folder to the path `file_for` builds or climb
// out of it. The ranges are spelled out because isalnum depends on the locale.
DbResult<void> check_attachment_id(std::string_view id) {
  const bool ok = !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           c == '-' || c == '_';
  });
  if (!ok) return DbError::make(ErrorCode::invalid_argument, "an attachment id is [A-Za-z0-9_-]");
  return {};
}

void Attachments::grant(const fs::path& path) {
  auto held = granted_mu_.lock();
  if (!held) return;
  // Kept as path components, the same form `import_granted` uses to look the grant up.
  granted_.insert(path_components(path));
}

// `sweep` finds the owner of a file by this "id-" prefix, so the two must change together.
DbResult<fs::path> Attachments::file_for(std::string_view id, std::string_view name) const {
  if (auto checked = check_attachment_id(id); !checked) return std::move(checked).error();
  return folder_ / (std::string(id) + "-" + sanitise_name(name));
}

// The grant, the path, the id and the source's type and size are all checked before anything is
// written. The import is then listed in `running_` for as long as the copy lasts, which is how
// `cancel` and `sweep` know of it.
DbResult<ImportedFile> Attachments::import_granted(const ImportRequest& request,
                                                   const ProgressSink& progress) {
  const fs::path source(request.source_path);
  {
    auto held = granted_mu_.lock();
    if (!held) return poisoned();
    // Used up by this attempt, whatever comes of it.
    if (granted_.erase(path_components(source)) == 0) {
      return DbError::make(ErrorCode::outside_scope, "the file was not picked or dropped");
    }
  }
  if (is_legacy_path(source)) return legacy();
  auto target = file_for(request.attachment_id, request.original_name);
  if (!target) return std::move(target).error();
  struct stat st {};
  if (::stat(source.c_str(), &st) != 0) return DbError::io("read the picked file", errno);
  if (!S_ISREG(st.st_mode)) {
    return DbError::make(ErrorCode::invalid_argument, "the source is not a file");
  }
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // An early refusal by the size on disk; `copy` counts again as it reads, because the file may
  // grow meanwhile.
  if (size > request.max_bytes) return too_large();

  // Shared between `running_` and this call: `cancel` sets it under the lock while the copy reads
  // it without one, hence the atomic.
  auto flag = std::make_shared<std::atomic<bool>>(false);
  {
    auto held = running_mu_.lock();
    if (!held) return poisoned();
    // emplace leaves an existing entry alone, so a second import with the same id is refused and
    // the first keeps its flag. It also stops two imports from writing to one temporary file.
    if (!running_.emplace(request.attachment_id, flag).second) {
      return DbError::make(ErrorCode::invalid_argument, "an import of this attachment is running");
    }
  }
  // No lock is held during the copy; otherwise `cancel` would have to wait for the copy to end.
  auto copied = copy(request, target.value(), size, *flag, progress);
  {
    auto held = running_mu_.lock();
    // Reached on success and failure alike, as `copy` returns its errors. An entry left behind
    // would refuse later imports of this id.
    if (held) running_.erase(request.attachment_id);
  }
  return copied;
}

DbResult<ImportedFile> Attachments::copy(const ImportRequest& request, const fs::path& target,
                                         std::uint64_t size, const std::atomic<bool>& cancelled,
                                         const ProgressSink& progress) const {
  if (auto made = ensure_private_dir(folder_, "create the attachments folder"); !made) {
    return std::move(made).error();
  }
  // Next to the target, so the rename stays within one file system. The suffix is what `sweep`
  // goes by to tell temporary files apart.
  const fs::path temp = target.string() + ".part";
  // Non-blocking so that a pipe put in the file's place cannot hang the copy.
  Fd in(::open(request.source_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!in.ok()) return DbError::io("open the picked file", errno);
  struct stat st {};
  // Checked again on the open descriptor, because the path may lead to something else than when
  // `import_granted` looked at it.
  if (::fstat(in.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return DbError::make(ErrorCode::invalid_argument, "the source is not a file");
  }
  Fd out(open_temp(temp));
  if (!out.ok()) return DbError::io("create the copy", errno);
  // Created only once the open has worked, so every return from here on removes the temporary file
  // until `done` is called.
  TempGuard guard(temp);

  std::vector<char> buffer(kCopyChunk);
  std::uint64_t copied = 0;
  const auto send = [&] {
    // The total grows with the copy, so progress does not pass it: with a size of 100 and 130
    // bytes copied, it reports 130 of 130.
    if (progress) progress({request.attachment_id, copied, std::max(size, copied)});
  };
  // Reports 0 bytes before the first read, so even an empty file gives one progress report.
  send();
  for (;;) {
    // Looked at once before each read, so a cancel takes effect between chunks. One that arrives
    // after the last check is too late, and the import succeeds.
    if (cancelled.load()) return DbError::make(ErrorCode::cancelled, "the import was cancelled");
    const ssize_t n = read_some(in.get(), buffer.data(), buffer.size());
    if (n < 0) return DbError::io("read the picked file", errno);
    if (n == 0) {
      if (auto done = finish(out, temp, target, "fsync the copy", "finish the copy"); !done) {
        return std::move(done).error();
      }
      guard.done();
      return ImportedFile{target.string(), copied};
    }
    copied += static_cast<std::uint64_t>(n);
    // Tested before the chunk is written. Exactly max_bytes is still allowed: with a limit of 100,
    // 100 bytes pass and 101 fail.
    if (copied > request.max_bytes) return too_large();
    if (!write_all(out.get(), buffer.data(), static_cast<std::size_t>(n))) {
      return DbError::io("write the copy", errno);
    }
    send();
  }
}

// Only raises the flag and returns without waiting for the copy to stop. An id with no running
// import is ignored.
void Attachments::cancel(const std::string& id) {
  auto held = running_mu_.lock();
  if (!held) return;
  if (auto it = running_.find(id); it != running_.end()) it->second->store(true);
}

DbResult<ImportedFile> Attachments::write_bytes(std::string_view id, std::string_view name,
                                                std::string_view bytes) {
  if (bytes.size() > kWriteMaxBytes) return too_large();
  auto target = file_for(id, name);
  if (!target) return std::move(target).error();
  if (auto made = ensure_private_dir(folder_, "create the attachments folder"); !made) {
    return std::move(made).error();
  }
  const fs::path temp = target.value().string() + ".part";
  Fd out(open_temp(temp));
  if (!out.ok()) return DbError::io("create the dropped file", errno);
  TempGuard guard(temp);
  if (!write_all(out.get(), bytes.data(), bytes.size())) {
    return DbError::io("write the dropped file", errno);
  }
  if (auto done = finish(out, temp, target.value(), "fsync the dropped file",
                         "finish the dropped file");
      !done) {
    return std::move(done).error();
  }
  guard.done();
  return ImportedFile{target.value().string(), bytes.size()};
}

DbResult<void> Attachments::check_scope(const fs::path& path) const {
  // Tested first so that a legacy path gets its own message and not the general one about the
  // folder.
  if (is_legacy_path(path)) return legacy();
  if (!is_inside(path, folder_)) {
    return DbError::make(ErrorCode::outside_scope, "the path is outside the attachments folder");
  }
  return {};
}

DbResult<std::optional<std::uint64_t>> Attachments::stat(const fs::path& path) const {
  if (auto scoped = check_scope(path); !scoped) return std::move(scoped).error();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    // A missing file, or a path that runs through something that is not a folder, is an answer and
    // not a failure.
    if (errno == ENOENT || errno == ENOTDIR) return std::optional<std::uint64_t>{};
    return DbError::io("read the attachment", errno);
  }
  if (!S_ISREG(st.st_mode)) return std::optional<std::uint64_t>{};
  return std::optional<std::uint64_t>{static_cast<std::uint64_t>(st.st_size)};
}

DbResult<void> Attachments::remove(const fs::path& path) const {
  if (auto scoped = check_scope(path); !scoped) return std::move(scoped).error();
  // A file that is already gone counts as removed, so the call can be repeated.
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
    return DbError::io("remove the attachment", errno);
  }
  return {};
}

DbResult<std::size_t> Attachments::sweep(const std::vector<std::string>& live_ids) {
  std::error_code ec;
  fs::directory_iterator entries(folder_, ec);
  // Without the folder there is nothing to sweep; any other failure to list it is an error.
  if (ec == std::errc::no_such_file_or_directory) return std::size_t{0};
  if (ec) return DbError::io("list the attachments folder", ec.message());
  std::set<std::string> running;
  {
    auto held = running_mu_.lock();
    if (!held) return poisoned();
    // The ids are copied so that the lock is not held while files are deleted.
    for (const auto& [id, flag] : running_) running.insert(id);
  }
  // Running imports count as live for finished files too, since a copy may have its final name
  // before the caller lists its id.
  std::set<std::string> keeping = running;
  keeping.insert(live_ids.begin(), live_ids.end());
  std::size_t removed = 0;
  for (const auto& entry : entries) {
    std::error_code kind;
    if (!entry.is_regular_file(kind)) continue;
    const std::string name = utf8::lossy(entry.path().filename().native());
    // A temporary file is kept only for a running import. With "a1" live but not running,
    // "a1-x.png" stays and "a1-x.png.part" goes.
    const auto& keep = ends_with(name, ".part") ? running : keeping;
    if (name_begins_with_id(name, keep)) continue;
    // A file that cannot be removed is left out of the count, and the sweep carries on with the
    // next.
    if (::unlink(entry.path().c_str()) == 0) ++removed;
  }
  return removed;
}

}  // namespace nivora_db
