/*
 * Pins down what callers see of an error: the wire string of each code, the code chosen for a
 * SQLite failure, the fallback message and the JSON form. Everything is built in memory from
 * constants, and no database is opened.
 */
#include "plugins/nivora-db/root/db_error.hpp"

#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace nivora_db {
namespace {

// The web UI switches on these strings; a typo here is a bug no compiler sees.
TEST(ErrorCode, SpellsEveryCodeLikeItsWireString) {
  // Written out by hand in enum order instead of taken from the table under test, so a swapped or
  // misspelled entry there shows up.
  const char* wire[] = {"invalid_argument", "unsupported",   "guard_mismatch", "constraint",
                        "disk_full",        "locked",        "corrupt",        "read_only",
                        "io_error",         "unavailable",   "sql_error",      "too_large",
                        "cancelled",        "outside_scope", "v1_not_found",   "v1_copy_unstable",
                        "internal"};
  ASSERT_EQ(std::size(wire), 17u);
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(code_text(static_cast<ErrorCode>(i)), wire[i]);
  }
}

// The primary code (low 8 bits) chooses; the extended code is kept as sqliteCode.
TEST(FromSqlite, MapsPrimaryCodesAndKeepsTheExtendedOne) {
  // Mixes primary and extended codes. SQLITE_LOCKED_SHAREDCACHE is 262, and 262 & 0xff is 6,
  // SQLITE_LOCKED. SQLITE_AUTH has no mapping of its own and shows the default.
  struct Case {
    int code;
    ErrorCode expected;
  } cases[] = {
      {SQLITE_BUSY, ErrorCode::locked},
      {SQLITE_LOCKED_SHAREDCACHE, ErrorCode::locked},
      {SQLITE_READONLY_DBMOVED, ErrorCode::read_only},
      {SQLITE_IOERR_FSYNC, ErrorCode::io_error},
      {SQLITE_CORRUPT, ErrorCode::corrupt},
      {SQLITE_NOTADB, ErrorCode::corrupt},
      {SQLITE_FULL, ErrorCode::disk_full},
      {SQLITE_CANTOPEN, ErrorCode::unavailable},
      {SQLITE_CONSTRAINT_UNIQUE, ErrorCode::constraint},
      {SQLITE_AUTH, ErrorCode::sql_error},
      {SQLITE_ERROR, ErrorCode::sql_error},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const DbError e = from_sqlite(c.code, "msg");
    EXPECT_EQ(e.code, c.expected);
    EXPECT_EQ(e.sqlite_code, c.code);
    EXPECT_EQ(e.message, "msg");
  }
}

TEST(FromSqlite, DescribesTheCodeWhenSqliteGaveNoMessage) {
  EXPECT_EQ(from_sqlite(SQLITE_BUSY, nullptr).message, "Error code 5: database is locked");
}

TEST(DbError, LeavesAbsentMembersOutOfItsJson) {
  DbError e = DbError::make(ErrorCode::unavailable, "unknown batch");
  // Comparing the whole dump proves that the two optional members are absent, not written as null.
  EXPECT_EQ(to_json(e).dump(), R"({"code":"unavailable","message":"unknown batch"})");
  e.statement_index = 2;
  e.sqlite_code = 2067;
  EXPECT_EQ(to_json(e)["statementIndex"], 2);
  EXPECT_EQ(to_json(e)["sqliteCode"], 2067);
}

}  // namespace
}  // namespace nivora_db
