// One SQLite connection with the plugin's settings, its statement cache and the
// authorizer that keeps caller SQL from changing what the plugin relies on.
// Thread note: open() from any thread; everything else only while holding mu().
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <utility>

#include <sqlite3.h>

#include "plugins/nivora-db/root/db_error.hpp"
#include "plugins/nivora-db/root/poison_mutex.hpp"

namespace nivora_db {

struct SqliteCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, SqliteCloser>;
using StmtHandle = std::unique_ptr<sqlite3_stmt, StmtFinalizer>;

class Connection {
 public:
  static constexpr std::size_t kCacheSize = 16;
  static constexpr int kBusyTimeoutMs = 5000;
  /// A caller statement still running after this long is interrupted, so an endless query
  /// cannot hold its connection forever. Generous: a real migration or VACUUM fits.
  static constexpr std::chrono::milliseconds kStatementTimeLimit{60000};

  /// Opens `path` with the plugin's flags and pragmas. Read-write opens create the parent
  /// folder (0700) and a missing file (0600). Failures answer the SQLite mapping or
  /// "io_error".
  static DbResult<std::shared_ptr<Connection>> open(
      const std::filesystem::path& path, bool read_only,
      std::chrono::milliseconds time_limit = kStatementTimeLimit);

  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;
  // Statements are finalized by the cache before the connection closes.
  ~Connection();

  PoisonMutex& mu() { return mu_; }
  sqlite3* raw() { return db_.get(); }

  /// A prepared statement for caller SQL, from the cache or newly prepared under the
  /// authorizer. The cache keeps ownership; the pointer stays valid until the next
  /// acquire(), and the caller resets it and clears its bindings when done.
  DbResult<sqlite3_stmt*> acquire(const std::string& sql);

  /// Starts the time limit of one caller statement; exec_own() lifts it again.
  void start_clock();

  /// Runs the plugin's own SQL (transaction control, pragmas); the authorizer lets it
  /// through. Failures answer the SQLite mapping.
  DbResult<void> exec_own(const char* sql);

  bool in_transaction() { return sqlite3_get_autocommit(db_.get()) == 0; }

  /// The connection's last failure as a DbError; a statement stopped by the time limit
  /// says so.
  DbError last_error(int rc);

 private:
  using Clock = std::chrono::steady_clock;

  Connection(DbHandle db, std::chrono::milliseconds time_limit)
      : db_(std::move(db)), time_limit_(time_limit) {}
  static int authorize(void* self, int action, const char* a1, const char* a2, const char* a3,
                       const char* a4);
  static int on_progress(void* self);

  PoisonMutex mu_;
  DbHandle db_;
  // Most recently used first; guarded by mu_.
  std::list<std::pair<std::string, StmtHandle>> cache_;
  // True while the plugin runs its own statements; guarded by mu_.
  bool own_sql_ = false;
  // True while caller SQL is being prepared; guarded by mu_.
  bool preparing_caller_sql_ = false;
  const std::chrono::milliseconds time_limit_;
  // When the running caller statement is interrupted; guarded by mu_.
  Clock::time_point deadline_ = Clock::time_point::max();
  // Set when the progress handler stopped a statement; guarded by mu_.
  bool timed_out_ = false;
};

}  // namespace nivora_db
