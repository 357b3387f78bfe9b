// Opening connections and guarding what caller SQL may do on them.
#include "plugins/nivora-db/commands/connection.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "plugins/nivora-db/commands/checks.hpp"
#include "plugins/nivora-db/commands/pragma_policy.hpp"
#include "plugins/nivora-db/root/private_files.hpp"

namespace nivora_db {

namespace fs = std::filesystem;

namespace {

bool iequal(const char* a, const char* b) {
  return a != nullptr && b != nullptr && sqlite3_stricmp(a, b) == 0;
}

// Blanks, comments and ";" only.
bool only_ignorable(std::string_view text) {
  for (;;) {
    text = skip_ignorable(text);
    if (text.empty()) return true;
    if (text.front() != ';') return false;
    text.remove_prefix(1);
  }
}

}  // namespace

// How many virtual-machine steps run between two looks at the clock.
constexpr int kProgressSteps = 10000;

int Connection::authorize(void* self, int action, const char* a1, const char* a2, const char*,
                          const char*) {
  const auto* conn = static_cast<const Connection*>(self);
  switch (action) {
    case SQLITE_TRANSACTION:
    case SQLITE_SAVEPOINT:
      // Only the plugin decides where transactions begin and end. Checked while caller
      // SQL is prepared: SQLite's own nested statements (VACUUM's BEGIN) come later.
      return conn->preparing_caller_sql_ ? SQLITE_DENY : SQLITE_OK;
    case SQLITE_PRAGMA:
      // Caller SQL gets the allow-list; writing foreign_keys in any spelling is refused
      // there, as is anything that weakens WAL, sync, CHECKs or the schema.
      if (conn->own_sql_) return SQLITE_OK;
      return (a1 != nullptr && pragma_allowed(a1, a2)) ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_ATTACH:
      // Plain VACUUM attaches an empty name; ATTACH and VACUUM INTO name a file that may
      // lie anywhere, the 1.x folder included. A name that is not a literal (a parameter,
      // an expression) arrives as null and is refused too.
      return (a1 != nullptr && *a1 == '\0') ? SQLITE_OK : SQLITE_DENY;
    case SQLITE_FUNCTION:
      // fts3_tokenizer can install a tokenizer from a raw pointer.
      return iequal(a2, "fts3_tokenizer") ? SQLITE_DENY : SQLITE_OK;
    default:
      return SQLITE_OK;
  }
}

int Connection::on_progress(void* self) {
  auto* conn = static_cast<Connection*>(self);
  if (Clock::now() < conn->deadline_) return 0;
  conn->timed_out_ = true;
  return 1;
}

namespace {

// Creates a missing database file as 0600 before SQLite does (which would use 0644); its
// -wal and -shm files take the same mode. Answers whether the file is new. Any failure is
// left for SQLite's own open to report.
bool create_private_file(const fs::path& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, kPrivateFileMode);
  if (fd < 0) return false;
  ::close(fd);
  return true;
}

}  // namespace

DbResult<std::shared_ptr<Connection>> Connection::open(const fs::path& path, bool read_only,
                                                       std::chrono::milliseconds time_limit) {
  bool created = false;
  if (!read_only) {
    if (auto r = ensure_private_dir(path.parent_path(), "create the database folder"); !r) {
      return std::move(r).error();
    }
    created = create_private_file(path);
  }
  sqlite3* raw = nullptr;
  const int flags = read_only ? (SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX)
                              : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  DbHandle handle(raw);
  if (rc != SQLITE_OK) {
    const int code = raw != nullptr ? sqlite3_extended_errcode(raw) : rc;
    return from_sqlite(code, raw != nullptr ? sqlite3_errmsg(raw) : nullptr);
  }
  sqlite3_extended_result_codes(raw, 1);
  std::shared_ptr<Connection> conn(new Connection(std::move(handle), time_limit));
  // Installed before any statement runs, so nothing on this connection escapes them.
  sqlite3_set_authorizer(raw, &Connection::authorize, conn.get());
  sqlite3_progress_handler(raw, kProgressSteps, &Connection::on_progress, conn.get());
  if (const int busy = sqlite3_busy_timeout(raw, kBusyTimeoutMs); busy != SQLITE_OK) {
    return conn->last_error(busy);
  }
  if (auto r = conn->exec_own("PRAGMA foreign_keys = ON"); !r) return std::move(r).error();
  if (!read_only) {
    if (auto r = conn->exec_own("PRAGMA journal_mode = WAL"); !r) return std::move(r).error();
    // FULL, not NORMAL: the journal drops an entry as soon as its batch commits, so the
    // commit must be on disk before that, or a power loss loses an acknowledged edit.
    if (auto r = conn->exec_own("PRAGMA synchronous = FULL"); !r) return std::move(r).error();
  }
  // The new file's name must reach the disk with its first commit.
  if (created) {
    if (auto r = fsync_dir(path.parent_path(), "sync the database folder"); !r) {
      return std::move(r).error();
    }
  }
  return conn;
}

Connection::~Connection() { cache_.clear(); }

DbError Connection::last_error(int rc) {
  int code = sqlite3_extended_errcode(db_.get());
  if (code == SQLITE_OK) code = rc;
  if (code == SQLITE_INTERRUPT && timed_out_) {
    DbError error = DbError::make(ErrorCode::sql_error, "the statement ran longer than " +
                                                            std::to_string(time_limit_.count()) +
                                                            " ms and was stopped");
    error.sqlite_code = code;
    return error;
  }
  return from_sqlite(code, sqlite3_errmsg(db_.get()));
}

void Connection::start_clock() {
  timed_out_ = false;
  deadline_ = Clock::now() + time_limit_;
}

DbResult<sqlite3_stmt*> Connection::acquire(const std::string& sql) {
  for (auto it = cache_.begin(); it != cache_.end(); ++it) {
    if (it->first == sql) {
      cache_.splice(cache_.begin(), cache_, it);
      return cache_.front().second.get();
    }
  }
  sqlite3_stmt* raw = nullptr;
  const char* tail = nullptr;
  preparing_caller_sql_ = true;
  const int rc = sqlite3_prepare_v3(db_.get(), sql.c_str(), static_cast<int>(sql.size()) + 1,
                                    SQLITE_PREPARE_PERSISTENT, &raw, &tail);
  preparing_caller_sql_ = false;
  StmtHandle stmt(raw);
  if (rc != SQLITE_OK) return last_error(rc);
  if (tail != nullptr && !only_ignorable(std::string_view(tail))) {
    return DbError::make(ErrorCode::invalid_argument, "one statement per call");
  }
  if (!stmt) {
    // Only blanks and comments: there is nothing to run.
    return DbError::make(ErrorCode::sql_error, "the statement is empty");
  }
  // Evicting before the insert keeps the new statement, which the caller is about to use.
  while (cache_.size() >= kCacheSize) cache_.pop_back();
  cache_.emplace_front(sql, std::move(stmt));
  return cache_.front().second.get();
}

DbResult<void> Connection::exec_own(const char* sql) {
  // The plugin's own COMMIT or ROLLBACK must never be cut short by a caller's time limit.
  deadline_ = Clock::time_point::max();
  own_sql_ = true;
  char* message = nullptr;
  const int rc = sqlite3_exec(db_.get(), sql, nullptr, nullptr, &message);
  own_sql_ = false;
  if (rc == SQLITE_OK) return {};
  const std::string text = message != nullptr ? message : "";
  sqlite3_free(message);
  return from_sqlite(sqlite3_extended_errcode(db_.get()), text.empty() ? nullptr : text.c_str());
}

}  // namespace nivora_db
