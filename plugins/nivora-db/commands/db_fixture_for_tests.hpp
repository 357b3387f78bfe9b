// A registry over a temporary data root with one database open; test binaries only.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/nivora-db/commands/registry.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace nivora_db {

// Results as JSON values, read back from the text the plugin writes.
inline nlohmann::json to_json(const StatementResult& r) {
  // Goes through the same writer the plugin uses, so a test sees the real key names and any
  // left-out optionals; malformed text throws nlohmann's parse_error.
  return nlohmann::json::parse(to_json_text(r));
}
inline nlohmann::json to_json(const BatchResult& r) {
  return nlohmann::json::parse(to_json_text(r));
}

}  // namespace nivora_db

namespace nivora_db::testing {

inline Stmt stmt(std::string sql, nlohmann::json params = nlohmann::json::array()) {
  return Stmt{std::move(sql), std::move(params), std::nullopt, std::nullopt};
}

// Takes its params from stmt(), so they are an empty array, and expect stays unset.
inline Stmt grouped(std::int64_t group, std::string sql) {
  Stmt s = stmt(std::move(sql));
  s.group = group;
  return s;
}

inline Stmt expecting(Expect::Kind kind, std::uint64_t n, std::string sql) {
  Stmt s = stmt(std::move(sql));
  s.expect = Expect{kind, n};
  return s;
}

// Member order matters: root is built from tmp, and destruction runs in reverse, so the registry
// goes before the folder that holds its files.
struct DbFixture {
  TempDir tmp;
  DataRoot root = DataRoot::make(tmp / "data").value();
  Registry registry;
  std::string db;

  explicit DbFixture(const char* setup_sql = "CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)",
                     RegistryLimits limits = {})
      : registry(limits) {
    // The name must be stored first, because run() addresses the database through db. Passing
    // nullptr as setup_sql leaves it without tables.
    db = open_name("nivora.db").db;
    if (setup_sql != nullptr) run(setup_sql);
  }

  OpenResult open_name(const std::string& name, bool read_only = false) {
    // EXPECT_TRUE records a failure but lets the test go on, so a default result is returned; the
    // error text is only read when the check fails.
    auto r = registry.open(root, tmp.path(), OpenRequest{name, std::nullopt, read_only});
    EXPECT_TRUE(r) << r.error().text();
    return r ? r.value() : OpenResult{};
  }

  StatementResult run(const std::string& sql, nlohmann::json params = nlohmann::json::array()) {
    auto r = registry.execute(db, sql, params);
    EXPECT_TRUE(r) << sql << ": " << r.error().text();
    return r ? r.value() : StatementResult{};
  }

  // select() answers JSON text, parsed here into an array of rows; a failed select gives a JSON
  // null.
  nlohmann::json rows(const std::string& sql) {
    auto r = registry.select(db, sql, nlohmann::json::array());
    EXPECT_TRUE(r) << sql << ": " << r.error().text();
    return r ? nlohmann::json::parse(r.value()) : nlohmann::json();
  }

  // The table name is pasted into the SQL unquoted, and the alias n fixes the key to read back.
  std::int64_t count(const std::string& table = "t") {
    return rows("SELECT count(*) AS n FROM " + table)[0]["n"].get<std::int64_t>();
  }
};

}  // namespace nivora_db::testing
