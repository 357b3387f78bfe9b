// The open databases, their reference counts, and the staged batches.
// Thread note: every method may be called from any thread at once. Lock order: entries
// before staged; neither is held while a connection lock is taken.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "plugins/nivora-db/commands/connection.hpp"
#include "plugins/nivora-db/commands/records.hpp"
#include "plugins/nivora-db/root/data_root.hpp"
#include "plugins/nivora-db/root/poison_mutex.hpp"

namespace nivora_db {

/// Staged batches are bounded: past this many the oldest is dropped, so a page that
/// began a batch and never committed cannot grow the process without end.
inline constexpr std::size_t kMaxStagedBatches = 16;
/// A part that takes its batch past this many bytes fails and drops the batch.
inline constexpr std::size_t kMaxStagedBytes = std::size_t{64} << 20;

/// The prefix of the 1.x import's temporary folders, which may be opened read-only.
inline constexpr std::string_view kImportDirPrefix = "nivora2-import-";

/// One call's rows may add at most this many bytes of JSON text to its answer; past it
/// the call fails with "too_large" rather than exhausting memory.
inline constexpr std::size_t kMaxResultBytes = std::size_t{256} << 20;

struct RegistryLimits {
  std::size_t max_batches = kMaxStagedBatches;
  std::size_t max_bytes = kMaxStagedBytes;
  std::chrono::milliseconds statement_time_limit = Connection::kStatementTimeLimit;
  std::size_t max_result_bytes = kMaxResultBytes;
};

/// True for a file name that names a database: it ends in ".db" (ASCII case ignored), so
/// SQLite's -wal, -shm and -journal files and the journal never qualify.
bool is_database_name(std::string_view name);

/// The file "open" reaches: a bare name or a path inside the data root (or, read-only, an
/// import copy in the temporary folder) whose last component is a database name.
DbResult<std::filesystem::path> resolve_open_path(const DataRoot& root,
                                                  const std::filesystem::path& temp_dir,
                                                  const OpenRequest& request);

/// "internal" with "a lock was poisoned".
DbError poisoned_lock();

class Registry {
 public:
  struct Lookup {
    std::shared_ptr<Connection> conn;
    bool read_only = false;
  };

  explicit Registry(RegistryLimits limits = {}) : limits_(limits) {}

  DbResult<OpenResult> open(const DataRoot& root, const std::filesystem::path& temp_dir,
                            const OpenRequest& request);
  /// Releases one use; the last one closes the connection and drops its staged batches.
  /// An unknown handle is not a failure.
  DbResult<void> close(const std::string& handle);
  /// "unavailable" with "the database is not open" for an unknown handle.
  DbResult<Lookup> lookup(const std::string& handle);

  /// Deletes a replica's files. An idle open entry is closed first; one a running command
  /// holds is "locked". A refusal leaves the entry and every file as they were.
  DbResult<void> remove_replica(const DataRoot& root, std::string_view source_id);

  DbResult<StatementResult> execute(const std::string& handle, const std::string& sql,
                                    nlohmann::json params, RowShape shape = RowShape::objects);
  /// The rows as the JSON text of an array of objects, or with `RowShape::columns` of
  /// {"columns": [names in the statement's order], "rows": [[values], ...]}.
  DbResult<std::string> select(const std::string& handle, const std::string& sql,
                               nlohmann::json params, RowShape shape = RowShape::objects);
  DbResult<BatchResult> batch(const std::string& handle, BatchMode mode,
                              std::vector<Stmt> statements);

  DbResult<std::string> batch_begin(const std::string& handle, BatchMode mode);
  DbResult<void> batch_part(const std::string& batch_id, std::vector<Stmt> statements);
  /// Removes the staged batch whatever the outcome, then runs it like batch().
  DbResult<BatchResult> batch_commit(const std::string& batch_id);
  /// Forgets a staged batch; used when one of its parts could not be accepted.
  void drop_staged(const std::string& batch_id);

  std::size_t staged_count();

 private:
  struct Entry {
    std::string path;
    bool read_only = false;
    std::uint64_t refs = 0;
    std::shared_ptr<Connection> conn;
  };
  struct Staged {
    std::string handle;
    BatchMode mode = BatchMode::atomic;
    std::vector<Stmt> statements;
    std::size_t bytes = 0;
    std::uint64_t seq = 0;
  };

  const RegistryLimits limits_;
  PoisonMutex entries_mu_;
  std::map<std::string, Entry> entries_;  // guarded by entries_mu_
  PoisonMutex staged_mu_;
  std::map<std::string, Staged> staged_;  // guarded by staged_mu_
  std::atomic<std::uint64_t> batch_counter_{0};
};

}  // namespace nivora_db
