// Opening, sharing and closing connections; staging batches delivered in parts.
#include "plugins/nivora-db/commands/registry.hpp"

#include <algorithm>

#include "plugins/nivora-db/commands/replica_files.hpp"
#include "plugins/nivora-db/root/utf8.hpp"

namespace nivora_db {

namespace fs = std::filesystem;

namespace {

// Roughly the length of the value's JSON text, without building that text.
std::size_t json_size(const nlohmann::json& value) {
  switch (value.type()) {
    case nlohmann::json::value_t::string:
      // The 2 counts the quotes; escapes are not counted, so text with many escaped characters has
      // longer JSON than this says.
      return value.get_ref<const std::string&>().size() + 2;
    case nlohmann::json::value_t::array: {
      std::size_t total = 2;
      // The extra 1 per item counts its comma: ["ab",1] gives 2 + (4 + 1) + (8 + 1) = 16.
      for (const nlohmann::json& item : value) total += json_size(item) + 1;
      return total;
    }
    case nlohmann::json::value_t::object: {
      std::size_t total = 2;
      // The 4 covers the key's quotes, the colon and a comma, so {"a":"b"} gives 2 + (1 + 4 + 3) =
      // 10.
      for (const auto& [key, item] : value.items()) total += key.size() + 4 + json_size(item);
      return total;
    }
    default:
      return 8;
  }
}

// The flat 32 makes even tiny statements count against the batch limit: "SELECT 1" with an empty
// parameter array is 8 + 2 + 32 = 42.
std::size_t approx_size(const Stmt& stmt) { return stmt.sql.size() + json_size(stmt.params) + 32; }

// The path must already be known to lie inside base, or the skip would run past the end of parts.
// For /data/root/sub/x.db below /data/root it returns sub and x.db.
std::vector<std::string> below(const fs::path& path, const fs::path& base) {
  std::vector<std::string> parts = path_components(path);
  const std::size_t skip = path_components(base).size();
  return std::vector<std::string>(parts.begin() + static_cast<std::ptrdiff_t>(skip), parts.end());
}

DbResult<fs::path> resolve_any_path(const DataRoot& root, const fs::path& temp_dir,
                                    const OpenRequest& request);

}  // namespace

DbError poisoned_lock() { return DbError::make(ErrorCode::internal, "a lock was poisoned"); }

bool is_database_name(std::string_view name) {
  constexpr std::string_view kSuffix = ".db";
  // With <= a bare ".db" is refused too: at least one character must stand before the suffix.
  if (name.size() <= kSuffix.size()) return false;
  std::string tail(name.substr(name.size() - kSuffix.size()));
  for (char& c : tail) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return tail == kSuffix;
}

DbResult<fs::path> resolve_open_path(const DataRoot& root, const fs::path& temp_dir,
                                     const OpenRequest& request) {
  // The name rule runs on the resolved path, so a request by name and one by path are held to the
  // same check.
  auto resolved = resolve_any_path(root, temp_dir, request);
  if (!resolved) return resolved;
  // Opening a -wal, -shm or -journal file, the journal or its lock as a database would
  // write SQLite pages into it and ruin the store it belongs to.
  const std::vector<std::string> parts = path_components(resolved.value());
  if (parts.empty() || !is_database_name(parts.back())) {
    return DbError::make(ErrorCode::invalid_argument,
                         "open: only a database file (a name ending in .db) can be opened");
  }
  return resolved;
}

namespace {

DbResult<fs::path> resolve_any_path(const DataRoot& root, const fs::path& temp_dir,
                                    const OpenRequest& request) {
  // Equal answers mean both were given or neither was; past this point a missing name guarantees a
  // path.
  if (request.name.has_value() == request.path.has_value()) {
    return DbError::make(ErrorCode::invalid_argument, "open: exactly one of name and path");
  }
  if (request.name) return root.db_file(*request.name);
  const fs::path path(*request.path);
  // This goes before the data root check because a legacy folder can lie inside the root, where
  // the next test would accept it.
  if (is_legacy_path(path)) {
    return DbError::make(ErrorCode::outside_scope, std::string(kLegacyMessage));
  }
  if (is_inside(path, root.path())) {
    // Rebuilding from components gives one spelling per path: /data//root/./sub//x.db becomes
    // /data/root/sub/x.db. Registry::open uses this text as its key, so two spellings must not
    // differ.
    std::vector<std::string> parts = path_components(root.path());
    for (std::string& part : below(path, root.path())) parts.push_back(std::move(part));
    return join_components(parts);
  }
  // A path in the temporary folder passes only for a read-only request, and only if the first
  // folder below it starts with the import prefix.
  if (request.read_only && is_inside(path, temp_dir)) {
    const std::vector<std::string> rest = below(path, temp_dir);
    if (utf8::lossy(rest.front()).rfind(kImportDirPrefix, 0) == 0) {
      std::vector<std::string> parts = path_components(temp_dir);
      parts.insert(parts.end(), rest.begin(), rest.end());
      return join_components(parts);
    }
  }
  return DbError::make(ErrorCode::outside_scope, "open: the path is outside the data root");
}

}  // namespace

DbResult<OpenResult> Registry::open(const DataRoot& root, const fs::path& temp_dir,
                                    const OpenRequest& request) {
  auto path = resolve_open_path(root, temp_dir, request);
  if (!path) return std::move(path).error();
  // The handle is the resolved path's text, so opening by name and opening by full path reach the
  // same entry.
  const std::string handle = utf8::lossy(path.value().native());
  // The lock stays held while the connection is opened, so two threads asking for the same new
  // file cannot both create an entry. Other opens and lookups wait meanwhile.
  auto guard = entries_mu_.lock();
  if (!guard) return poisoned_lock();
  if (auto it = entries_.find(handle); it != entries_.end()) {
    // The mode is compared before the count is raised, so a refusal leaves the existing entry and
    // its users untouched.
    if (it->second.read_only != request.read_only) {
      return DbError::make(ErrorCode::invalid_argument,
                           "open: the file is already open in the other mode");
    }
    // Each successful open adds one use and must be matched by one close().
    ++it->second.refs;
    return OpenResult{handle, it->second.path};
  }
  // A failed open returns before anything is inserted, so no dead entry is left behind.
  auto conn = Connection::open(path.value(), request.read_only, limits_.statement_time_limit);
  if (!conn) return std::move(conn).error();
  entries_.emplace(handle, Entry{handle, request.read_only, 1, std::move(conn).value()});
  return OpenResult{handle, handle};
}

DbResult<void> Registry::close(const std::string& handle) {
  auto guard = entries_mu_.lock();
  if (!guard) return poisoned_lock();
  const auto it = entries_.find(handle);
  if (it == entries_.end()) return {};
  if (--it->second.refs > 0) return {};
  // This drops only the registry's own reference. A command that got the connection from lookup()
  // keeps it alive until it lets go.
  entries_.erase(it);
  auto staged_guard = staged_mu_.lock();
  if (!staged_guard) return poisoned_lock();
  std::erase_if(staged_, [&](const auto& item) { return item.second.handle == handle; });
  return {};
}

DbResult<Registry::Lookup> Registry::lookup(const std::string& handle) {
  auto guard = entries_mu_.lock();
  if (!guard) return poisoned_lock();
  const auto it = entries_.find(handle);
  if (it == entries_.end()) {
    return DbError::make(ErrorCode::unavailable, "the database is not open");
  }
  // The shared pointer is copied out under the lock, so the caller can go on using the connection
  // after the lock is released, even if close() removes the entry.
  return Lookup{it->second.conn, it->second.read_only};
}

DbResult<void> Registry::remove_replica(const DataRoot& root, std::string_view source_id) {
  // The id becomes part of a file name, so it is checked before any path is built from it.
  if (!is_replica_id(source_id)) {
    return DbError::make(ErrorCode::invalid_argument, "a remote source id is required");
  }
  auto files = replica_files(root, source_id);
  if (!files) return std::move(files).error();
  // Held to the end, so no window opens the replica while it is inspected and deleted.
  auto guard = entries_mu_.lock();
  if (!guard) return poisoned_lock();
  // The database is the last of the three files, and its path text is the handle open() would have
  // stored.
  const auto it = entries_.find(utf8::lossy(files.value().back().native()));
  // The registry holds one reference; a running command holds another until it ends, and
  // new lookups wait for the lock, so the count cannot grow meanwhile.
  if (it != entries_.end() && it->second.conn.use_count() > 1) {
    return DbError::make(ErrorCode::locked, "replica has active SQL");
  }
  // The files are inspected before the entry is erased; in the other order a refusal would already
  // have closed the connection.
  if (auto checked = check_replica_files(root, files.value()); !checked) return checked;
  if (it != entries_.end()) {
    // The handle is copied because erasing the entry destroys the key, and the staged batches are
    // still to be matched against it. The erase also releases the last reference, closing the
    // connection before its files are unlinked.
    const std::string handle = it->first;
    entries_.erase(it);
    auto staged_guard = staged_mu_.lock();
    if (!staged_guard) return poisoned_lock();
    std::erase_if(staged_, [&](const auto& item) { return item.second.handle == handle; });
  }
  return delete_replica_files(files.value());
}

DbResult<std::string> Registry::batch_begin(const std::string& handle, BatchMode mode) {
  if (auto found = lookup(handle); !found) return std::move(found).error();
  // fetch_add returns the old value, so the first batch is number 1 with id "b1". Numbers only
  // grow, which makes seq a measure of age.
  const std::uint64_t seq = batch_counter_.fetch_add(1) + 1;
  // Appending avoids a false -Wrestrict of GCC 12 at -O3 on "b" + to_string().
  std::string id("b");
  id += std::to_string(seq);
  auto guard = staged_mu_.lock();
  if (!guard) return poisoned_lock();
  // Room is made before inserting: with a limit of 16, a seventeenth batch pushes out the oldest.
  // The empty check ends the loop even for a limit of 0.
  while (!staged_.empty() && staged_.size() >= limits_.max_batches) {
    // Age must come from seq, not from the map's order: ids sort as text, so "b10" stands before
    // "b9".
    const auto oldest = std::min_element(staged_.begin(), staged_.end(), [](auto& a, auto& b) {
      return a.second.seq < b.second.seq;
    });
    staged_.erase(oldest);
  }
  staged_.emplace(id, Staged{handle, mode, {}, 0, seq});
  return id;
}

DbResult<void> Registry::batch_part(const std::string& batch_id, std::vector<Stmt> statements) {
  auto guard = staged_mu_.lock();
  if (!guard) return poisoned_lock();
  const auto it = staged_.find(batch_id);
  if (it == staged_.end()) return DbError::make(ErrorCode::unavailable, "unknown batch");
  // The new total is worked out in a local and stored only once the part is accepted. A total
  // exactly at the limit still passes.
  std::size_t bytes = it->second.bytes;
  for (const Stmt& stmt : statements) bytes += approx_size(stmt);
  if (bytes > limits_.max_bytes) {
    // A batch missing a part must never commit, so the whole batch goes.
    staged_.erase(it);
    return DbError::make(ErrorCode::too_large, "the staged batch is over its size limit");
  }
  it->second.bytes = bytes;
  auto& held = it->second.statements;
  held.insert(held.end(), std::make_move_iterator(statements.begin()),
              std::make_move_iterator(statements.end()));
  return {};
}

void Registry::drop_staged(const std::string& batch_id) {
  auto guard = staged_mu_.lock();
  // A poisoned map refuses every later use anyway, so there is nothing left to drop.
  if (guard) staged_.erase(batch_id);
}

DbResult<BatchResult> Registry::batch_commit(const std::string& batch_id) {
  // The batch is moved out under the lock and run after the lock is released, so slow SQL does not
  // hold up other staging calls.
  Staged staged;
  {
    auto guard = staged_mu_.lock();
    if (!guard) return poisoned_lock();
    const auto it = staged_.find(batch_id);
    if (it == staged_.end()) return DbError::make(ErrorCode::unavailable, "unknown batch");
    staged = std::move(it->second);
    // Removal comes before the run, so a second commit of the same id gets "unknown batch" even
    // when the first one failed.
    staged_.erase(it);
  }
  return batch(staged.handle, staged.mode, std::move(staged.statements));
}

std::size_t Registry::staged_count() {
  auto guard = staged_mu_.lock();
  // A poisoned lock is reported as 0 because the return type has no room for an error.
  return guard ? staged_.size() : 0;
}

}  // namespace nivora_db
