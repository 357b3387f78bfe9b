// The SQLite connection under the server's store and a small statement helper.
#include "server/store/db.hpp"

namespace server::store {

namespace {

// Must run before any other SQLite call on `db`, which would replace the message of the failed
// one.
[[noreturn]] void fail(sqlite3* db, std::string_view what) {
  throw StoreFailure(std::string(what) + ": " + sqlite3_errmsg(db));
}

}  // namespace

Stmt::Stmt(sqlite3* db, std::string_view sql) : db_(db) {
  sqlite3_stmt* raw = nullptr;
  if (sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &raw, nullptr) !=
      SQLITE_OK) {
    fail(db, "prepare");
  }
  stmt_.reset(raw);
}

Stmt& Stmt::bind(int index, std::string_view text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's text may go away before step().
  if (sqlite3_bind_text(stmt_.get(), index, text.data(), static_cast<int>(text.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "bind");
  }
  return *this;
}

Stmt& Stmt::bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(stmt_.get(), index, value) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Stmt& Stmt::bind(int index, const std::vector<std::uint8_t>& blob) {
  if (sqlite3_bind_blob(stmt_.get(), index, blob.data(), static_cast<int>(blob.size()),
                        SQLITE_TRANSIENT) != SQLITE_OK) {
    fail(db_, "bind");
  }
  return *this;
}

Stmt& Stmt::bind_null(int index) {
  if (sqlite3_bind_null(stmt_.get(), index) != SQLITE_OK) fail(db_, "bind");
  return *this;
}

Stmt& Stmt::bind(int index, const std::optional<std::string>& text) {
  return text ? bind(index, std::string_view(*text)) : bind_null(index);
}

bool Stmt::step() {
  last_ = sqlite3_step(stmt_.get());
  if (last_ == SQLITE_ROW) return true;
  if (last_ == SQLITE_DONE) return false;
  // Extended codes keep the primary code in their low byte: SQLITE_CONSTRAINT_UNIQUE is 2067, and
  // 2067 & 0xff is 19, SQLITE_CONSTRAINT. Since false also means the rows have ended, callers need
  // last_code() to tell the two apart.
  if ((last_ & 0xff) == SQLITE_CONSTRAINT) return false;
  fail(db_, "step");
}

// A constraint failure, which step() reports as false, throws here because last_ is not
// SQLITE_DONE.
void Stmt::run() {
  if (step()) return;
  if (last_ != SQLITE_DONE) fail(db_, "run");
}

std::string Stmt::text(int column) const {
  // The text call comes first, since it may convert the value and the byte count must be that of
  // the converted form. NULL reads as an empty string; text_or_null() keeps the two apart.
  const auto* p = sqlite3_column_text(stmt_.get(), column);
  const int n = sqlite3_column_bytes(stmt_.get(), column);
  return p ? std::string(reinterpret_cast<const char*>(p), static_cast<std::size_t>(n)) : "";
}

std::optional<std::string> Stmt::text_or_null(int column) const {
  if (is_null(column)) return std::nullopt;
  return text(column);
}

std::int64_t Stmt::integer(int column) const { return sqlite3_column_int64(stmt_.get(), column); }

bool Stmt::is_null(int column) const {
  return sqlite3_column_type(stmt_.get(), column) == SQLITE_NULL;
}

std::vector<std::uint8_t> Stmt::blob(int column) const {
  const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_.get(), column));
  const int n = sqlite3_column_bytes(stmt_.get(), column);
  return p ? std::vector<std::uint8_t>(p, p + n) : std::vector<std::uint8_t>{};
}

DbHandle open_database(const std::filesystem::path& file) {
  sqlite3* raw = nullptr;
  const int rc =
      sqlite3_open_v2(file.c_str(), &raw,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
  // Owns the connection before rc is checked, as SQLite can hand one back even when opening fails,
  // and it must still be closed.
  DbHandle db(raw);
  if (rc != SQLITE_OK) {
    throw StoreFailure("open " + file.string() + ": " +
                       (raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc)));
  }
  sqlite3_busy_timeout(db.get(), 5000);
  // foreign_keys belongs to the connection, not the file, so it has to be turned on at each
  // opening.
  exec(db.get(), "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
  return db;
}

void exec(sqlite3* db, const char* sql) {
  char* message = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
    // Copied first, because the exception needs the text after SQLite's buffer is freed.
    std::string text = message ? message : "unknown";
    sqlite3_free(message);
    throw StoreFailure(std::string("exec: ") + text);
  }
}

}  // namespace server::store
