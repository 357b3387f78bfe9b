// The server's storage: one SQLite file (WAL) under the data folder. Nothing
// outside server/store touches the database; route groups reach it through the
// record stores declared beside this one (accounts.hpp, ...).
// Thread note: one Store serves one thread, the server's main loop.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/common/result.hpp"
#include "server/store/db.hpp"

namespace server::store {

class Store {
 public:
  /// Opens or creates "server.db" in `data_dir` (made 0700 when missing) and
  /// brings its schema up to date. The error says what failed and where.
  static common::Result<std::unique_ptr<Store>, std::string> open(
      const std::filesystem::path& data_dir);

  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  /// One write transaction per request: begin takes the write lock at once.
  void begin();
  void commit();
  /// Best effort; a failed rollback leaves SQLite to roll back on close.
  void rollback() noexcept;

  /// For the record stores of this folder only.
  sqlite3* raw() { return db_.get(); }

 private:
  explicit Store(DbHandle db) : db_(std::move(db)) {}
  DbHandle db_;
};

}  // namespace server::store
