// The journal file: appends that never merge with a torn line, reads that skip what
// they cannot parse, and compaction through a temporary sibling and a rename, all under
// a file lock so that two processes on one data root never lose each other's entries.
#include "plugins/nivora-db/journal/journal.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>
#include <unordered_set>
#include <utility>

#include "host/common/regular_file.hpp"
#include "plugins/nivora-db/root/private_files.hpp"
#include "plugins/nivora-db/root/utf8.hpp"

namespace nivora_db {

namespace fs = std::filesystem;

namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// An exclusive flock on "failed-writes.jsonl.lock", held for one operation. A missing data
// root leaves nothing to lock: there is no journal to race on until an append creates it.
class FileLock {
 public:
  static DbResult<FileLock> take(const fs::path& journal) {
    fs::path path = journal;
    path += ".lock";
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, kPrivateFileMode);
    if (fd < 0) {
      if (errno == ENOENT) return FileLock(-1);
      return DbError::io("lock the journal", errno);
    }
    FileLock lock(fd);
    int rc = 0;
    do {
      rc = ::flock(fd, LOCK_EX);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) return DbError::io("lock the journal", errno);
    return lock;
  }
  FileLock(FileLock&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileLock& operator=(FileLock&&) = delete;
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  // Closing the descriptor releases the flock.
  ~FileLock() {
    if (fd_ >= 0) ::close(fd_);
  }

 private:
  explicit FileLock(int fd) : fd_(fd) {}
  int fd_;
};

DbError lock_poisoned() {
  return DbError::make(ErrorCode::internal, "the journal lock was poisoned");
}

const std::string* id_of(const nlohmann::json& entry) {
  if (!entry.is_object()) return nullptr;
  const auto it = entry.find("id");
  if (it == entry.end() || !it->is_string() || it->get_ref<const std::string&>().empty()) {
    return nullptr;
  }
  return &it->get_ref<const std::string&>();
}

std::optional<std::string> key_part(const nlohmann::json& entry, const char* name) {
  const auto it = entry.find(name);
  if (it == entry.end()) return std::nullopt;
  return it->is_string() ? it->get<std::string>() : it->dump();
}

// The entry key as one text: each part prefixed by its length, so no two keys collide.
std::optional<std::string> key_text(const nlohmann::json& entry) {
  if (!entry.is_object()) return std::nullopt;
  std::string key;
  for (const char* name : {"sourceId", "entity", "entityId", "field"}) {
    auto part = key_part(entry, name);
    if (!part) return std::nullopt;
    key += std::to_string(part->size());
    key += ':';
    key += *part;
  }
  return key;
}

DbResult<void> write_all(int fd, std::string_view data, std::string_view context) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return DbError::io(context, errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

DbResult<std::optional<std::string>> read_file(const fs::path& path) {
  auto text = common::read_regular(path);
  if (text) return std::optional<std::string>(std::move(text).value());
  const common::FileRefusal& refusal = text.error();
  if (refusal.missing()) return std::optional<std::string>();
  // A FIFO or a device in the journal's place is refused, never waited on.
  const bool opening = refusal.kind == common::FileRefusal::Kind::system;
  return DbError::io(opening ? "open the journal" : "read the journal", refusal.text);
}

// Opens for appending and closes a torn last line, so the new line never merges with it.
DbResult<void> write_line(const fs::path& path, const nlohmann::json& entry) {
  auto line = journal_line(entry);
  if (!line) return std::move(line).error();
  bool created = false;
  // O_NONBLOCK changes nothing for a regular file and keeps a FIFO from holding the open;
  // the seek below then fails on it.
  constexpr int kAppend = O_RDWR | O_APPEND | O_NONBLOCK | O_CLOEXEC;
  int raw = ::open(path.c_str(), kAppend);
  if (raw < 0 && errno == ENOENT) {
    raw = ::open(path.c_str(), kAppend | O_CREAT | O_EXCL, kPrivateFileMode);
    created = raw >= 0;
    // Another writer without the lock (an older build) made it first.
    if (raw < 0 && errno == EEXIST) raw = ::open(path.c_str(), kAppend);
  }
  Fd fd(raw);
  if (fd.get() < 0) return DbError::io("open the journal", errno);
  const off_t size = ::lseek(fd.get(), 0, SEEK_END);
  if (size < 0) return DbError::io("read the journal", errno);
  std::string data = std::move(line).value();
  if (size > 0) {
    char last = 0;
    ssize_t n = 0;
    do {
      n = ::pread(fd.get(), &last, 1, size - 1);
    } while (n < 0 && errno == EINTR);
    if (n < 0) return DbError::io("read the journal", errno);
    if (n == 0) return DbError::io("read the journal", "failed to fill whole buffer");
    if (last != '\n') data.insert(data.begin(), '\n');
  }
  if (auto r = write_all(fd.get(), data, "append to the journal"); !r) return r;
  if (::fsync(fd.get()) != 0) return DbError::io("fsync the journal", errno);
  // A new file's name must reach the disk too, or a power loss forgets the whole file.
  if (created) return fsync_dir(path.parent_path(), "fsync the journal folder");
  return {};
}

// Writes `data` to a new temporary sibling with a unique name, flushes it, renames it over
// `path` and flushes the folder. A failure removes the temporary file and leaves `path` as
// it was.
DbResult<void> replace_file(const fs::path& path, std::string_view data) {
  std::string tmp = path.native() + ".tmp-XXXXXX";
  // mkstemp creates the file 0600 under a name no other writer holds.
  Fd fd(::mkostemp(tmp.data(), O_CLOEXEC));
  if (fd.get() < 0) return DbError::io("write the compacted journal", errno);
  const auto fail = [&](DbError error) -> DbResult<void> {
    ::unlink(tmp.c_str());
    return error;
  };
  if (auto r = write_all(fd.get(), data, "write the compacted journal"); !r) {
    return fail(std::move(r).error());
  }
  // fsync before the rename, or a crash could leave an empty file under the real name.
  if (::fsync(fd.get()) != 0) return fail(DbError::io("fsync the compacted journal", errno));
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    return fail(DbError::io("replace the journal", errno));
  }
  // Without this the rename itself may not survive a power loss.
  return fsync_dir(path.parent_path(), "fsync the journal folder");
}

DbResult<std::optional<std::vector<nlohmann::json>>> read_entries(const fs::path& path) {
  auto text = read_file(path);
  if (!text) return std::move(text).error();
  if (!text.value()) return std::optional<std::vector<nlohmann::json>>();
  return std::optional<std::vector<nlohmann::json>>(parse_journal(*text.value()));
}

}  // namespace

DbResult<std::string> journal_line(const nlohmann::json& entry) {
  if (id_of(entry) == nullptr) {
    return DbError::make(ErrorCode::invalid_argument, "a journal entry needs a string id");
  }
  try {
    // ensure_ascii: no byte of a line is above 0x7F, so a torn line is plain garbage
    // that readers skip, never a broken UTF-8 sequence.
    std::string line = entry.dump(-1, ' ', true, nlohmann::json::error_handler_t::strict);
    line += '\n';
    return line;
  } catch (const nlohmann::json::exception& e) {
    return DbError::make(ErrorCode::invalid_argument, e.what());
  }
}

std::vector<nlohmann::json> parse_journal(std::string_view text) {
  std::vector<nlohmann::json> out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A line torn inside a character is skipped like any other unreadable line.
    if (line.empty() || !utf8::is_valid(line)) continue;
    nlohmann::json value = nlohmann::json::parse(line, nullptr, false);
    if (value.is_discarded() || id_of(value) == nullptr) continue;
    out.push_back(std::move(value));
  }
  return out;
}

std::vector<nlohmann::json> effective(const std::vector<nlohmann::json>& entries) {
  // An entry survives exactly when no later entry shares its id or its entry key, so one
  // pass from the end with the ids and keys seen so far decides each entry.
  std::unordered_set<std::string> later_ids;
  std::unordered_set<std::string> later_keys;
  std::vector<const nlohmann::json*> kept;
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const std::string* id = id_of(*it);
    const std::optional<std::string> key = key_text(*it);
    const bool replaced =
        (id != nullptr && later_ids.count(*id) > 0) || (key && later_keys.count(*key) > 0);
    if (!replaced) kept.push_back(&*it);
    if (id != nullptr) later_ids.insert(*id);
    if (key) later_keys.insert(*key);
  }
  std::vector<nlohmann::json> out;
  out.reserve(kept.size());
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) out.push_back(**it);
  return out;
}

DbResult<void> Journal::append(const nlohmann::json& entry) {
  auto guard = mu_.lock();
  if (!guard) return lock_poisoned();
  auto file_lock = FileLock::take(path_);
  DbResult<void> written =
      file_lock ? write_line(path_, entry) : DbResult<void>(std::move(file_lock).error());
  const std::string* id = id_of(entry);
  if (state_.retained && id != nullptr) {
    std::vector<nlohmann::json>& retained = *state_.retained;
    retained.push_back(entry);
    retained = effective(retained);
    if (written) {
      std::erase_if(retained, [&](const nlohmann::json& e) { return *id_of(e) == *id; });
    }
  }
  return written;
}

DbResult<std::vector<nlohmann::json>> Journal::read() {
  auto guard = mu_.lock();
  if (!guard) return lock_poisoned();
  auto file_lock = FileLock::take(path_);
  if (!file_lock) return std::move(file_lock).error();
  // Best effort: with the disk still full, entries that cannot be written stay retained
  // and are answered beside the file's, so the journal can always be listed.
  if (state_.retained) {
    std::erase_if(*state_.retained,
                  [&](const nlohmann::json& e) { return write_line(path_, e).ok(); });
  }
  auto entries = read_entries(path_);
  if (!entries) return std::move(entries).error();
  std::vector<nlohmann::json> all =
      entries.value() ? std::move(*entries.value()) : std::vector<nlohmann::json>();
  if (state_.retained) all.insert(all.end(), state_.retained->begin(), state_.retained->end());
  return effective(all);
}

DbResult<std::uint32_t> Journal::compact(const std::vector<std::string>& remove_ids) {
  auto guard = mu_.lock();
  if (!guard) return lock_poisoned();
  auto file_lock = FileLock::take(path_);
  if (!file_lock) return std::move(file_lock).error();
  const std::set<std::string> removed(remove_ids.begin(), remove_ids.end());
  // A removed id has committed; writing its retained copy later would bring it back.
  if (state_.retained) {
    std::erase_if(*state_.retained,
                  [&](const nlohmann::json& e) { return removed.count(*id_of(e)) > 0; });
  }
  auto entries = read_entries(path_);
  if (!entries) return std::move(entries).error();
  if (!entries.value()) return std::uint32_t{0};
  std::vector<nlohmann::json> kept = effective(*entries.value());
  std::erase_if(kept, [&](const nlohmann::json& e) { return removed.count(*id_of(e)) > 0; });
  if (kept.size() > UINT32_MAX) {
    return DbError::make(ErrorCode::internal, "too many journal entries");
  }
  std::string buffer;
  for (const nlohmann::json& entry : kept) {
    auto line = journal_line(entry);
    if (!line) return DbError::make(ErrorCode::internal, line.error().message);
    buffer += line.value();
  }
  if (auto r = replace_file(path_, buffer); !r) return std::move(r).error();
  return static_cast<std::uint32_t>(kept.size());
}

void Journal::retain_failed_appends() {
  PoisonGuard guard = mu_.lock_and_clear();
  state_.retained.emplace();
}

bool Journal::retaining() {
  auto guard = mu_.lock();
  return guard && state_.retained.has_value();
}

}  // namespace nivora_db
