// The SQLite connection under the server's store and a small statement helper.
// Only files of server/store include this header.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <sqlite3.h>

namespace server::store {

/// A failure of the database itself (disk, corruption, a broken statement).
/// It ends the request that met it: the request edge rolls back and answers
/// "internal". Expected outcomes (a taken e-mail) are values, not this.
class StoreFailure : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct DbCloser {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
struct StmtFinalizer {
  void operator()(sqlite3_stmt* stmt) const { sqlite3_finalize(stmt); }
};
using DbHandle = std::unique_ptr<sqlite3, DbCloser>;

/// One prepared statement; values are always bound, never spliced into SQL.
class Stmt {
 public:
  Stmt(sqlite3* db, std::string_view sql);

  Stmt& bind(int index, std::string_view text);
  Stmt& bind(int index, const std::string& text) { return bind(index, std::string_view(text)); }
  Stmt& bind(int index, std::int64_t value);
  Stmt& bind(int index, const std::vector<std::uint8_t>& blob);
  Stmt& bind_null(int index);
  Stmt& bind(int index, const std::optional<std::string>& text);

  /// True while a row is available.
  bool step();
  /// Runs a statement that returns no rows.
  void run();

  std::string text(int column) const;
  std::optional<std::string> text_or_null(int column) const;
  std::int64_t integer(int column) const;
  bool is_null(int column) const;
  std::vector<std::uint8_t> blob(int column) const;

  /// The SQLite result of the last step, for callers that tell a constraint apart.
  int last_code() const { return last_; }

 private:
  sqlite3* db_;
  std::unique_ptr<sqlite3_stmt, StmtFinalizer> stmt_;
  int last_ = SQLITE_OK;
};

/// Opens (creating) the file in WAL mode; throws StoreFailure with the path.
DbHandle open_database(const std::filesystem::path& file);

/// Runs fixed SQL of our own (schema, transaction control).
void exec(sqlite3* db, const char* sql);

}  // namespace server::store
