// The journal file: appends that never merge with a torn line, reads that skip what
// they cannot parse, and compaction through a temporary sibling and a rename.
#include "plugins/nivora-db/journal/journal.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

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

std::optional<std::vector<std::string>> entry_key(const nlohmann::json& entry) {
  std::vector<std::string> key;
  for (const char* name : {"sourceId", "entity", "entityId", "field"}) {
    auto part = key_part(entry, name);
    if (!part) return std::nullopt;
    key.push_back(std::move(*part));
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
  Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::optional<std::string>();
    return DbError::io("open the journal", errno);
  }
  std::string text;
  char buf[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DbError::io("read the journal", errno);
    }
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
  }
  return std::optional<std::string>(std::move(text));
}

// Opens for appending and closes a torn last line, so the new line never merges with it.
DbResult<void> write_line(const fs::path& path, const nlohmann::json& entry) {
  auto line = journal_line(entry);
  if (!line) return std::move(line).error();
  Fd fd(::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0666));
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
  return {};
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
  std::vector<nlohmann::json> kept;
  for (const nlohmann::json& entry : entries) {
    const std::string* id = id_of(entry);
    const auto key = entry_key(entry);
    std::erase_if(kept, [&](const nlohmann::json& old) {
      const std::string* old_id = id_of(old);
      if (id != nullptr && old_id != nullptr && *id == *old_id) return true;
      if (!key) return false;
      const auto old_key = entry_key(old);
      return old_key && *old_key == *key;
    });
    kept.push_back(entry);
  }
  return kept;
}

DbResult<void> Journal::append(const nlohmann::json& entry) {
  auto guard = mu_.lock();
  if (!guard) return lock_poisoned();
  DbResult<void> written = write_line(path_, entry);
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
  if (state_.retained && !state_.retained->empty()) {
    for (const nlohmann::json& entry : *state_.retained) {
      if (auto r = write_line(path_, entry); !r) return std::move(r).error();
    }
    state_.retained->clear();
  }
  auto entries = read_entries(path_);
  if (!entries) return std::move(entries).error();
  if (!entries.value()) return std::vector<nlohmann::json>();
  return effective(*entries.value());
}

DbResult<std::uint32_t> Journal::compact(const std::vector<std::string>& remove_ids) {
  auto guard = mu_.lock();
  if (!guard) return lock_poisoned();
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
  fs::path tmp = path_;
  tmp += ".tmp";
  {
    Fd fd(::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (fd.get() < 0) return DbError::io("write the compacted journal", errno);
    if (auto r = write_all(fd.get(), buffer, "write the compacted journal"); !r) {
      return std::move(r).error();
    }
    // fsync before the rename, or a crash could leave an empty file under the real name.
    if (::fsync(fd.get()) != 0) return DbError::io("fsync the compacted journal", errno);
  }
  if (::rename(tmp.c_str(), path_.c_str()) != 0) return DbError::io("replace the journal", errno);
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
