/*
 * Checks that SQL from callers cannot switch off foreign keys, reach other files, call risky
 * functions or steer transactions. Most tests go through the registry's select, execute and batch;
 * the last one takes the connection itself, to see its refusal without the registry's text checks
 * in front.
 */
#include <gtest/gtest.h>

#include "plugins/nivora-db/commands/db_fixture_for_tests.hpp"

namespace nivora_db {
namespace {

using nlohmann::json;
using testing::DbFixture;

constexpr const char* kSchema =
    "CREATE TABLE p(id INTEGER PRIMARY KEY); "
    "CREATE TABLE c(pid INTEGER REFERENCES p(id))";

void expect_foreign_keys_enforced(DbFixture& f) {
  // Reads the setting and also tries an orphan row, so both the flag and its effect are covered.
  // The insert fails and leaves nothing behind, so this can run after every spelling.
  EXPECT_EQ(f.rows("PRAGMA foreign_keys")[0]["foreign_keys"], 1);
  auto orphan = f.registry.execute(f.db, "INSERT INTO c VALUES (42)", json::array());
  ASSERT_FALSE(orphan) << "an orphan row was accepted";
  // 787 is SQLite's extended foreign key code, 19 + 3 * 256.
  EXPECT_EQ(orphan.error().sqlite_code, 787);
}

// Spellings the text check does not know must still leave foreign keys on.
TEST(Authorizer, KeepsForeignKeysOnWhateverTheSpelling) {
  DbFixture f(nullptr);
  ASSERT_EQ(
      sqlite3_exec(f.registry.lookup(f.db).value().conn->raw(), kSchema, nullptr, nullptr, nullptr),
      SQLITE_OK);
  const char* bypasses[] = {
      "PRAGMA/**/foreign_keys=OFF",    "PRAGMA main . foreign_keys = OFF",
      "PRAGMA \"foreign_keys\" = OFF", "PRAGMA [foreign_keys]=0",
      "PRAGMA `FOREIGN_KEYS` = false", "SELECT * FROM pragma_foreign_keys(0)",
  };
  for (const char* sql : bypasses) {
    SCOPED_TRACE(sql);
    auto r = f.registry.select(f.db, sql, json::array());
    EXPECT_FALSE(r);
    auto in_batch = f.registry.batch(f.db, BatchMode::atomic, {testing::stmt(sql)});
    EXPECT_FALSE(in_batch);
    expect_foreign_keys_enforced(f);
  }
}

// ATTACH and VACUUM INTO could write anywhere, the 1.x folder included.
TEST(Authorizer, RefusesWritingFilesOutsideTheDatabase) {
  DbFixture f;
  const std::string target = (f.tmp / "elsewhere.db").native();
  const std::string attempts[] = {
      "ATTACH '" + target + "' AS x",
      "ATTACH $1 AS x",
      "VACUUM INTO '" + target + "'",
  };
  for (const std::string& sql : attempts) {
    SCOPED_TRACE(sql);
    // `target` is passed to all three attempts; only the `$1` form has a placeholder for it, and
    // surplus values are not bound.
    auto r = f.registry.select(f.db, sql, json::array({target}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().sqlite_code, SQLITE_AUTH);
    EXPECT_FALSE(std::filesystem::exists(target));
  }
  // SQLite carries out VACUUM through an ATTACH of its own, so a refusal of every ATTACH would
  // break it.
  EXPECT_TRUE(f.registry.execute(f.db, "VACUUM", json::array())) << "plain VACUUM still works";
}

TEST(Authorizer, RefusesTheFts3TokenizerFunction) {
  DbFixture f;
  for (const char* sql : {"SELECT fts3_tokenizer('simple')", "SELECT FTS3_TOKENIZER('x', NULL)"}) {
    SCOPED_TRACE(sql);
    EXPECT_FALSE(f.registry.select(f.db, sql, json::array()));
  }
  EXPECT_FALSE(f.registry.select(f.db, "SELECT load_extension('/x.so')", json::array()));
}

// The text check stops the plain forms; the authorizer backs it on the connection itself.
TEST(Authorizer, DeniesTransactionStatementsInCallerSql) {
  DbFixture f;
  Connection& conn = *f.registry.lookup(f.db).value().conn;
  // The registry normally takes this lock; a test that uses the connection directly must do so
  // itself.
  auto guard = conn.mu().lock();
  for (const char* sql : {"BEGIN", "COMMIT", "SAVEPOINT s", "RELEASE s", "ROLLBACK"}) {
    SCOPED_TRACE(sql);
    // The refusal comes while the statement is being prepared, before any step.
    auto r = conn.acquire(sql);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().sqlite_code, SQLITE_AUTH);
  }
  // The same kinds of statement must pass through exec_own, because batches build their
  // transactions and savepoints with it.
  EXPECT_TRUE(conn.exec_own("BEGIN; SAVEPOINT g0; RELEASE g0; COMMIT"));
}

}  // namespace
}  // namespace nivora_db
