// Inspecting and deleting a replica's files with lstat, realpath and unlink, so that no
// symbolic link is ever followed on the way.
#include "plugins/nivora-db/commands/replica_files.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <string>

namespace nivora_db {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kNotRegular = "replica is not a regular file in the data root";

DbError not_regular() { return DbError::make(ErrorCode::outside_scope, std::string(kNotRegular)); }

struct FreeDeleter {
  void operator()(char* text) const { std::free(text); }
};

// The canonical path, or the errno of the failure.
Result<fs::path, int> canonical_of(const fs::path& path) {
  std::unique_ptr<char, FreeDeleter> resolved(::realpath(path.c_str(), nullptr));
  if (!resolved) return errno;
  return fs::path(resolved.get());
}

DbResult<void> check_one(const fs::path& root, const fs::path& file) {
  struct stat st {};
  if (::lstat(file.c_str(), &st) != 0) {
    const int err = errno;
    if (err == ENOENT) return {};
    return DbError::io("inspect replica", err);
  }
  if (!S_ISREG(st.st_mode)) return not_regular();
  auto real_file = canonical_of(file);
  if (!real_file) return DbError::io("resolve replica", real_file.error());
  auto real_root = canonical_of(root);
  if (!real_root) return DbError::io("resolve data root", real_root.error());
  if (real_file.value().parent_path() != real_root.value()) return not_regular();
  return {};
}

}  // namespace

bool is_replica_id(std::string_view id) {
  if (id == "online") return true;
  constexpr std::string_view kPrefix = "ds_";
  constexpr std::size_t kMaxDigits = 13;
  if (!id.starts_with(kPrefix)) return false;
  const std::string_view digits = id.substr(kPrefix.size());
  if (digits.empty() || digits.size() > kMaxDigits) return false;
  for (const char c : digits) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

DbResult<ReplicaFiles> replica_files(const DataRoot& root, std::string_view id) {
  std::string name("nivora-src-");
  name += id;
  name += ".db";
  auto db = root.db_file(name);
  if (!db) return std::move(db).error();
  const std::string& text = db.value().native();
  return ReplicaFiles{fs::path(text + "-wal"), fs::path(text + "-shm"), db.value()};
}

DbResult<void> check_replica_files(const DataRoot& root, const ReplicaFiles& files) {
  for (const fs::path& file : files) {
    if (auto checked = check_one(root.path(), file); !checked) return checked;
  }
  return {};
}

DbResult<void> delete_replica_files(const ReplicaFiles& files) {
  // The database goes last: a log left beside a new empty database would be replayed
  // into it, while a database left alone is at worst its last checkpoint.
  for (const fs::path& file : files) {
    if (::unlink(file.c_str()) == 0) continue;
    const int err = errno;
    if (err != ENOENT) return DbError::io("remove replica", err);
  }
  return {};
}

}  // namespace nivora_db
