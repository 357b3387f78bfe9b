/*
 * Exercises the statement registry end to end against a real SQLite database: single selects and
 * executes, atomic and resilient batches, and batches staged in parts. Every test builds its own
 * fixture, which holds the registry, an open database handle and a small schema, so no rows carry
 * over from one test to the next. Results are compared as JSON, and failures by error code,
 * message and statement index. The failure tests then read the tables again, because what matters
 * is both the error answered and the rows left behind. A staged batch follows a fixed order: begin
 * gives an id, parts are added under it, and commit ends it.
 */
#include <chrono>

#include <gtest/gtest.h>

#include "plugins/nivora-db/commands/db_fixture_for_tests.hpp"

namespace nivora_db {
namespace {

using nlohmann::json;
using testing::DbFixture;
using testing::expecting;
using testing::grouped;
using testing::stmt;

TEST(Execute, ReportsChangesAndTheLastRowidOrRows) {
  DbFixture f;
  const StatementResult insert = f.run("INSERT INTO t(v) VALUES ($1)", json::array({"a"}));
  // The table starts empty, so the first row gets rowid 1.
  EXPECT_EQ(to_json(insert), json({{"rowsAffected", 1}, {"lastInsertId", 1}}));
  // A DELETE keeps the connection's last inserted rowid.
  const StatementResult del = f.run("DELETE FROM t WHERE id = 99");
  EXPECT_EQ(to_json(del), json({{"rowsAffected", 0}, {"lastInsertId", 1}}));
  const StatementResult returning = f.run("UPDATE t SET v = 'b' RETURNING id, v");
  // A statement that answers rows has no lastInsertId and reports 0 rows affected, even though
  // this UPDATE did change row 1.
  EXPECT_EQ(to_json(returning), json::parse(R"({"rowsAffected":0,"rows":[{"id":1,"v":"b"}]})"));
}

TEST(Select, AnswersRowsOrAnEmptyListForStatementsWithoutColumns) {
  DbFixture f;
  // Select also runs statements that produce no columns. The list is empty, yet the count below
  // shows that the row was written.
  EXPECT_EQ(f.rows("INSERT INTO t(v) VALUES ('x')"), json::array());
  EXPECT_EQ(f.count(), 1);
  // A JSON object holds one value per name, so with two columns called "a" the later value, 2,
  // replaces 1.
  EXPECT_EQ(f.rows("SELECT 1 AS a, 2 AS a"), json::parse(R"([{"a":2}])"));
  // 1e999 overflows to infinity, which JSON cannot express, so it is answered as null. The BLOB's
  // two bytes, 00 and ff, become the base64 text "AP8=".
  EXPECT_EQ(f.rows("SELECT 1e999 AS inf, x'00ff' AS b, NULL AS n, 'é' AS s"),
            json::parse(R"([{"b":{"base64":"AP8="},"inf":null,"n":null,"s":"é"}])"));
  // The byte ff cannot occur in UTF-8. It comes back as U+FFFD, the bytes EF BF BD, so the answer
  // stays valid JSON text.
  EXPECT_EQ(f.rows("SELECT CAST(x'61ff' AS TEXT) AS s")[0]["s"], "a\xEF\xBF\xBD");
}

// The columns shape holds the same values as the objects: names once, in the statement's
// order (a repeated name kept at each place), then one array per row.
TEST(Select, AnswersColumnsOnceAndAnArrayPerRow) {
  DbFixture f;
  // A failed select is recorded here with its SQL and answered as a null JSON value, so the
  // comparison at the call fails as well instead of reading a missing value.
  const auto columns = [&](const char* sql) {
    auto r = f.registry.select(f.db, sql, json::array(), RowShape::columns);
    EXPECT_TRUE(r) << sql;
    return r ? json::parse(r.value()) : json();
  };
  EXPECT_EQ(columns("INSERT INTO t(v) VALUES ('x')"), json::parse(R"({"columns":[],"rows":[]})"));
  EXPECT_EQ(f.count(), 1);
  EXPECT_EQ(columns("SELECT 1 AS a, 2 AS a, 3 AS b"), json::parse(R"({"columns":["a","a","b"],"rows":[[1,2,3]]})"));
  EXPECT_EQ(columns("SELECT 1e999 AS inf, x'00ff' AS b, NULL AS n, 'é' AS s, 1.5 AS r"),
            json::parse(R"({"columns":["inf","b","n","s","r"],"rows":[[null,{"base64":"AP8="},null,"é",1.5]]})"));
  // The names come from the statement and not from a row, so they are present even when no row
  // matches.
  EXPECT_EQ(columns("SELECT v, id FROM t WHERE id > 99"), json::parse(R"({"columns":["v","id"],"rows":[]})"));
  // A UNION ALL takes its column names from the first SELECT. ORDER BY 1 fixes the row order,
  // which the comparison depends on.
  EXPECT_EQ(columns("SELECT id, v FROM t UNION ALL SELECT 7, NULL ORDER BY 1"),
            json::parse(R"({"columns":["id","v"],"rows":[[1,"x"],[7,null]]})"));
}

// Each JSON form of the bind table, read back through typeof() and the value.
TEST(BindValues, BindEachJsonFormAsItsSqliteValue) {
  DbFixture f;
  // The limits are worth keeping as they are: 9223372036854775808 is 2^63, one more than a signed
  // 64-bit integer holds, so as a plain number it turns into a real. The bigint row uses -2^63,
  // the lowest value that still fits, and must stay an exact integer.
  struct Case {
    const char* label;
    json param;
    const char* type;
    json value;
  } cases[] = {
      {"null", nullptr, "null", nullptr},
      {"true", true, "integer", 1},
      {"integer", -42, "integer", -42},
      {"above int64", json::parse("9223372036854775808"), "real", 9223372036854775808.0},
      {"float", 1.5, "real", 1.5},
      {"string", "عربي", "text", "عربي"},
      {"bytes", {{"bytes", {1, 2}}}, "blob", {{"base64", "AQI="}}},
      {"empty bytes", {{"bytes", json::array()}}, "blob", {{"base64", ""}}},
      {"base64", {{"base64", "AAEC/w=="}}, "blob", {{"base64", "AAEC/w=="}}},
      {"empty base64", {{"base64", ""}}, "blob", {{"base64", ""}}},
      {"smallest bigint",
       {{"bigint", "-9223372036854775808"}},
       "integer",
       std::numeric_limits<std::int64_t>::min()},
      {"plus bigint", {{"bigint", "+7"}}, "integer", 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The same parameter is read twice, so one bound value answers both its SQLite type and its
    // content.
    auto r = f.registry.select(f.db, "SELECT typeof($1) AS t, $1 AS v", json::array({c.param}));
    // A failure here ends the whole test, since the lines below need a value to parse.
    ASSERT_TRUE(r) << r.error().text();
    const json rows = json::parse(r.value());
    EXPECT_EQ(rows[0]["t"], c.type);
    EXPECT_EQ(rows[0]["v"], c.value);
  }
}

TEST(BindValues, RefusesUnsupportedValuesBeforeRunning) {
  DbFixture f;
  // Several rows sit just outside a limit: a byte must lie in 0 to 255, so 256 and -1 are refused,
  // and the bigint is one above the 64-bit maximum. In "AQJ=" the last letter carries two bits
  // beyond the second byte that are not zero, whereas "AQI=" encodes the bytes 1 and 2 with those
  // bits clear.
  const json refused[] = {
      json::array({1}),
      {{"bytes", {256}}},
      {{"bytes", {-1}}},
      {{"bigint", "9223372036854775808"}},
      {{"bigint", 5}},
      {{"bigint", "1.5"}},
      {{"bytes", {1}}, {"bigint", "1"}},
      {{"other", 1}},
      // base64 must be canonical: padded, no blanks, no stray bits, one key.
      {{"base64", "AQI"}},
      {{"base64", "AQ=="}, {"bytes", {1}}},
      {{"base64", "AQJ="}},
      {{"base64", "A Q=="}},
      {{"base64", "=AAA"}},
      {{"base64", 12}},
  };
  for (const json& value : refused) {
    SCOPED_TRACE(value.dump());
    // The INSERT itself is valid, so the bound value is the one thing that can make the call fail.
    auto r = f.registry.execute(f.db, "INSERT INTO t(v) VALUES ($1)", json::array({value}));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, ErrorCode::invalid_argument);
    EXPECT_EQ(r.error().message, "unsupported bind value");
    // A call with a single statement still names its position, which is 0.
    EXPECT_EQ(r.error().statement_index, 0);
  }
  EXPECT_EQ(f.count(), 0);
}

// A result past the limit fails with a clear error instead of exhausting memory; a huge
// BLOB is refused before it is copied, and the connection goes on working.
TEST(Select, RefusesAResultOverItsSizeLimit) {
  DbFixture f("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)", RegistryLimits{.max_result_bytes = 4096});
  // The limit can be passed in three ways: by many small rows without end, by one value of
  // 300,000,000 bytes, and by one text of 5000 characters against a limit of 4096.
  struct Case {
    const char* label;
    const char* sql;
  } cases[] = {
      {"endless rows", "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT i FROM n"},
      {"one huge BLOB", "SELECT zeroblob(300000000) AS b"},
      {"one long text", "SELECT printf('%.5000c', 'x') AS s"},
  };
  for (const Case& c : cases) {
    // Both row shapes must stop at the limit with the same code and message.
    for (const RowShape shape : {RowShape::objects, RowShape::columns}) {
      SCOPED_TRACE(std::string(c.label) + (shape == RowShape::objects ? ", objects" : ", columns"));
      auto r = f.registry.select(f.db, c.sql, json::array(), shape);
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().code, ErrorCode::too_large);
      EXPECT_EQ(r.error().message, "the result is over its size limit of 4096 bytes");
    }
  }
  // The INSERT at position 0 succeeds before the SELECT at position 1 goes over the limit, so this
  // also shows that a size failure undoes earlier writes of an atomic batch.
  auto in_batch = f.registry.batch(f.db, BatchMode::atomic,
                                   {stmt("INSERT INTO t(v) VALUES ('a')"),
                                    stmt("SELECT zeroblob(300000000) AS b")});
  ASSERT_FALSE(in_batch);
  EXPECT_EQ(in_batch.error().code, ErrorCode::too_large);
  EXPECT_EQ(in_batch.error().statement_index, 1);
  EXPECT_EQ(f.count(), 0) << "the batch rolled back";
  EXPECT_EQ(f.rows("SELECT 1 AS x"), json::parse(R"([{"x":1}])"));
}

TEST(Execute, BindsMissingParametersAsNullAndIgnoresExtras) {
  DbFixture f;
  // Naming $3 gives the statement three parameters while no values are passed. SQLite reads an
  // unbound parameter as NULL, so the test answers 1.
  EXPECT_EQ(f.rows("SELECT $3 IS NULL AS n")[0]["n"], 1);
  auto r = f.registry.select(f.db, "SELECT 1 AS one", json::array({1, 2}));
  ASSERT_TRUE(r);
}

TEST(Execute, ChecksTextBeforeLookingUpTheHandle) {
  DbFixture f;
  // Two things are wrong with this call: the handle is not open and BEGIN is refused. The code
  // "unsupported" shows which check comes first.
  auto r = f.registry.execute("/not/open.db", "BEGIN", json::array());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ErrorCode::unsupported);
  EXPECT_EQ(r.error().statement_index, 0);
}

TEST(Execute, MapsAUniqueViolationWithSqlitesMessage) {
  DbFixture f("CREATE TABLE u(k TEXT UNIQUE)");
  f.run("INSERT INTO u VALUES ('a')");
  auto r = f.registry.execute(f.db, "INSERT INTO u VALUES ('a')", json::array());
  ASSERT_FALSE(r);
  // 2067 is SQLite's extended code for a unique violation, 19 + 8 * 256. The extended code is
  // reported because the plain 19 would not tell which kind of constraint failed.
  EXPECT_EQ(to_json(r.error()), json::parse(R"({"code":"constraint","sqliteCode":2067,
      "message":"UNIQUE constraint failed: u.k","statementIndex":0})"));
}

TEST(AtomicBatch, RollsBackEverythingWhenAStatementFails) {
  DbFixture f("CREATE TABLE u(k TEXT NOT NULL)");
  auto r = f.registry.batch(f.db, BatchMode::atomic,
                            {stmt("INSERT INTO u VALUES ('a')"), stmt("INSERT INTO u VALUES ('b')"),
                             stmt("INSERT INTO u VALUES (NULL)")});
  ASSERT_FALSE(r);
  // Positions count from 0, so the third statement is 2.
  EXPECT_EQ(r.error().statement_index, 2);
  // 1299 is the extended code for a NOT NULL violation, 19 + 5 * 256.
  EXPECT_EQ(r.error().sqlite_code, 1299);
  EXPECT_EQ(f.count("u"), 0);
}

TEST(AtomicBatch, FailsOnAnUnmetGuardAndKeepsNothing) {
  DbFixture f;
  // No row has id 99, so the UPDATE changes 0 rows where exactly 1 is expected. SQLite sees no
  // error in that; the guard alone makes the batch fail. The last guard, at least 0, would be met
  // by a DELETE that removes nothing.
  auto r =
      f.registry.batch(f.db, BatchMode::atomic,
                       {stmt("INSERT INTO t(v) VALUES ('a')"),
                        expecting(Expect::Kind::exact, 1, "UPDATE t SET v = 'b' WHERE id = 99"),
                        expecting(Expect::Kind::at_least, 0, "DELETE FROM t WHERE 0")});
  ASSERT_FALSE(r);
  EXPECT_EQ(to_json(r.error()), json::parse(R"({"code":"guard_mismatch",
      "message":"guard mismatch at statement 1","statementIndex":1})"));
  // The INSERT before the guard had succeeded, so an empty table proves the rollback.
  EXPECT_EQ(f.count(), 0);
}

TEST(AtomicBatch, EmptyListAnswersWithoutATransactionButNeedsAnOpenHandle) {
  DbFixture f;
  auto r = f.registry.batch(f.db, BatchMode::atomic, {});
  ASSERT_TRUE(r);
  EXPECT_EQ(to_json(r.value()), json::parse(R"({"results":[],"failedGroups":[]})"));
  // An empty list does not excuse a handle that was never opened.
  EXPECT_FALSE(f.registry.batch("/nope.db", BatchMode::atomic, {}));
}

// Groups 1, 1, 2: the NOT NULL failure undoes group 1 only; placeholders fill its slots.
TEST(ResilientBatch, UndoesAFailingGroupAndCommitsTheOthers) {
  DbFixture f("CREATE TABLE u(k TEXT NOT NULL)");
  auto r = f.registry.batch(
      f.db, BatchMode::resilient,
      {grouped(1, "INSERT INTO u VALUES ('a')"), grouped(1, "INSERT INTO u VALUES (NULL)"),
       grouped(2, "INSERT INTO u VALUES ('c')")});
  ASSERT_TRUE(r) << r.error().text();
  const json out = to_json(r.value());
  // This INSERT succeeded at first and was undone with its group. Its slot therefore says 0 rows
  // and has no lastInsertId, and results keep the positions of the statements.
  EXPECT_EQ(out["results"][0], json({{"rowsAffected", 0}}));
  EXPECT_EQ(out["results"][1], json({{"rowsAffected", 0}}));
  EXPECT_EQ(out["results"][2]["rowsAffected"], 1);
  // Stops the test when the count differs, because the next lines read entry 0.
  ASSERT_EQ(out["failedGroups"].size(), 1u);
  EXPECT_EQ(out["failedGroups"][0]["group"], 1);
  // The text joins a label and SQLite's message. The label "not_null" is narrower than the general
  // "constraint" code of a failed call.
  EXPECT_EQ(out["failedGroups"][0]["error"], "not_null: NOT NULL constraint failed: u.k");
  EXPECT_EQ(f.rows("SELECT k FROM u"), json::parse(R"([{"k":"c"}])"));
}

TEST(ResilientBatch, LabelsGuardAndUniqueFailures) {
  DbFixture f("CREATE TABLE u(k TEXT UNIQUE)");
  // This row is committed before the batch, so the INSERT of group 7 collides with it.
  f.run("INSERT INTO u VALUES ('a')");
  // The second statement has no explicit group, so its position, 1, serves as its key in the
  // failed list. Its DELETE removes 0 rows where exactly 5 are expected.
  auto r = f.registry.batch(f.db, BatchMode::resilient,
                            {grouped(7, "INSERT INTO u VALUES ('a')"),
                             expecting(Expect::Kind::exact, 5, "DELETE FROM u WHERE 0")});
  // The batch as a whole still succeeds although both of its groups failed.
  ASSERT_TRUE(r);
  const json failed = to_json(r.value())["failedGroups"];
  EXPECT_EQ(failed, json::parse(R"([{"group":7,"error":"unique: UNIQUE constraint failed: u.k"},
      {"group":1,"error":"guard_mismatch: guard mismatch at statement 1"}])"));
}

// Keys of explicit groups and positions of ungrouped statements share one space.
TEST(ResilientBatch, RefusesGroupsThatAreNotContiguousBeforeRunning) {
  DbFixture f;
  // In the first list, group 1 comes back after group 2. In the second, the ungrouped statements
  // at positions 1, 2 and 3 take those numbers as keys, so the last one collides with the explicit
  // group 3 at position 0, with other keys in between.
  const std::vector<std::vector<Stmt>> batches = {
      {grouped(1, "INSERT INTO t(v) VALUES ('a')"), grouped(2, "SELECT 1"), grouped(1, "SELECT 1")},
      {grouped(3, "INSERT INTO t(v) VALUES ('a')"), stmt("SELECT 1"), stmt("SELECT 1"),
       stmt("SELECT 1")},
  };
  for (const auto& statements : batches) {
    auto r = f.registry.batch(f.db, BatchMode::resilient, statements);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, ErrorCode::unsupported);
    // The refusal concerns the list as a whole, so no single statement is named.
    EXPECT_FALSE(r.error().statement_index.has_value());
  }
  EXPECT_EQ(f.rows("SELECT 1 AS x")[0]["x"], 1);
  // Both lists start with a valid INSERT, so a count of 0 shows that nothing ran before the
  // refusal.
  EXPECT_EQ(f.count(), 0);
}

TEST(ResilientBatch, ABusyDatabaseEndsTheWholeBatch) {
  DbFixture f;
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open((f.tmp / "data/nivora.db").c_str(), &other), SQLITE_OK);
  DbHandle hold(other);
  // BEGIN IMMEDIATE takes the write lock at once, without having to write anything.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  // Another connection holds the write lock, so even the begin waits and then fails.
  sqlite3_busy_timeout(f.registry.lookup(f.db).value().conn->raw(), 1);
  auto r =
      f.registry.batch(f.db, BatchMode::resilient, {grouped(1, "INSERT INTO t(v) VALUES (1)")});
  ASSERT_FALSE(r);
  // The lock is answered as the error of the call, not as a failed group 1 inside a successful
  // batch.
  EXPECT_EQ(r.error().code, ErrorCode::locked);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  EXPECT_EQ(f.count(), 0);
}

// INSERT OR ROLLBACK and RAISE(ROLLBACK) end the whole transaction, savepoints included:
// the batch answers the statement's own error and keeps nothing, not "no such savepoint".
TEST(ResilientBatch, AStatementThatRollsBackTheTransactionEndsTheBatch) {
  DbFixture f("CREATE TABLE u(k TEXT UNIQUE)");
  f.run(
      "CREATE TRIGGER no_x BEFORE INSERT ON u WHEN new.k = 'x' "
      "BEGIN SELECT RAISE(ROLLBACK, 'x is not allowed'); END");
  f.run("INSERT INTO u VALUES ('a')");
  struct Case {
    const char* label;
    const char* sql;
    const char* message;
  } cases[] = {
      {"INSERT OR ROLLBACK", "INSERT OR ROLLBACK INTO u VALUES ('a')",
       "UNIQUE constraint failed: u.k"},
      {"RAISE(ROLLBACK)", "INSERT INTO u VALUES ('x')", "x is not allowed"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Group 1 succeeds first and would survive an ordinary failure of group 2. Here its row goes
    // too, because the transaction that held it is gone.
    auto r = f.registry.batch(f.db, BatchMode::resilient,
                              {grouped(1, "INSERT INTO u VALUES ('b')"), grouped(2, c.sql),
                               grouped(3, "INSERT INTO u VALUES ('c')")});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, ErrorCode::constraint);
    EXPECT_EQ(r.error().message, c.message);
    EXPECT_EQ(r.error().statement_index, 1);
    // The one row left is 'a', committed before the batch.
    EXPECT_EQ(f.count("u"), 1) << "nothing of the batch stays";
    // An atomic batch opens its own transaction, so it would fail if the previous one had been
    // left half open.
    EXPECT_TRUE(f.registry.batch(f.db, BatchMode::atomic, {stmt("SELECT 1")}))
        << "the connection is usable again";
  }
}

// A statement that never ends is stopped at the time limit with a clear error, a write is
// undone, and the connection serves the next call.
TEST(StatementTimeLimit, StopsAnEndlessStatementAndFreesTheConnection) {
  RegistryLimits limits;
  limits.statement_time_limit = std::chrono::milliseconds(100);
  DbFixture f("CREATE TABLE n(x INTEGER)", limits);
  // The recursion has no end condition, so any statement that must read all of it cannot finish.
  constexpr const char* kEndless =
      "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ";
  // count(*) has to read every row before it can answer, so no row reaches the result and the size
  // limit cannot end the statement ahead of the time limit.
  const std::string count = std::string(kEndless) + "SELECT count(*) FROM c";
  const std::string fill = std::string("INSERT INTO n ") + kEndless + "SELECT x FROM c";
  // The parameter is generic because select and batch answer different result types. A failed
  // ASSERT leaves just this lambda, and the test goes on.
  const auto expect_stopped = [](const auto& r) {
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, ErrorCode::sql_error);
    EXPECT_EQ(r.error().message, "the statement ran longer than 100 ms and was stopped");
    EXPECT_EQ(r.error().sqlite_code, SQLITE_INTERRUPT);
  };
  expect_stopped(f.registry.select(f.db, count, json::array()));
  expect_stopped(
      f.registry.batch(f.db, BatchMode::atomic, {stmt("INSERT INTO n VALUES (0)"), stmt(fill)}));
  // Running out of time ends even a resilient batch: it answers an error instead of listing group
  // 2 as failed, and the row of group 1 is not kept.
  expect_stopped(f.registry.batch(f.db, BatchMode::resilient,
                                  {grouped(1, "INSERT INTO n VALUES (0)"), grouped(2, fill)}));
  EXPECT_EQ(f.count("n"), 0);
  f.run("INSERT INTO n VALUES (1)");
  EXPECT_EQ(f.count("n"), 1);
}

TEST(StagedBatch, CommitsAllPartsInOneTransactionAndForgetsTheId) {
  DbFixture f;
  auto id = f.registry.batch_begin(f.db, BatchMode::atomic);
  ASSERT_TRUE(id);
  EXPECT_EQ(id.value().front(), 'b');
  ASSERT_TRUE(f.registry.batch_part(id.value(), {stmt("INSERT INTO t(v) VALUES ('1')")}));
  ASSERT_TRUE(f.registry.batch_part(id.value(), {stmt("INSERT INTO t(v) VALUES ('2')")}));
  auto done = f.registry.batch_commit(id.value());
  ASSERT_TRUE(done);
  // The results of both parts come back in one list.
  EXPECT_EQ(done.value().results.size(), 2u);
  EXPECT_EQ(f.count(), 2);
  // The commit used up the id, so even a part without statements is refused.
  auto again = f.registry.batch_part(id.value(), {});
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().message, "unknown batch");
  // A later batch gets a different id, so an old id cannot reach it.
  EXPECT_NE(f.registry.batch_begin(f.db, BatchMode::atomic).value(), id.value());
}

TEST(StagedBatch, ClosingTheLastUseDropsItsStagedBatches) {
  DbFixture f;
  auto id = f.registry.batch_begin(f.db, BatchMode::atomic).value();
  // The fixture opened the database once, so this close ends its last use.
  ASSERT_TRUE(f.registry.close(f.db));
  EXPECT_EQ(f.registry.staged_count(), 0u);
  EXPECT_EQ(f.registry.batch_commit(id).error().message, "unknown batch");
}

// A page that begins batches and never commits them cannot grow memory without end.
TEST(StagedBatch, KeepsABoundedNumberDroppingTheOldest) {
  DbFixture f;
  const std::string first = f.registry.batch_begin(f.db, BatchMode::atomic).value();
  // Together with the first batch this begins one more than the maximum, which pushes out exactly
  // the oldest.
  for (std::size_t i = 0; i < kMaxStagedBatches; ++i) {
    ASSERT_TRUE(f.registry.batch_begin(f.db, BatchMode::atomic));
  }
  EXPECT_EQ(f.registry.staged_count(), kMaxStagedBatches);
  EXPECT_EQ(f.registry.batch_commit(first).error().message, "unknown batch");
}

TEST(StagedBatch, RefusesAPartOverTheByteLimitAndDropsTheBatch) {
  DbFixture f("CREATE TABLE t(id INTEGER PRIMARY KEY, v TEXT)", RegistryLimits{4, 4096});
  const std::string id = f.registry.batch_begin(f.db, BatchMode::atomic).value();
  ASSERT_TRUE(f.registry.batch_part(id, {stmt("INSERT INTO t(v) VALUES ('kept?')")}));
  // The value alone is 4096 characters long, as much as the byte limit given to the fixture.
  const std::string big(4096, 'x');
  auto r = f.registry.batch_part(id, {stmt("INSERT INTO t(v) VALUES ($1)", json::array({big}))});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ErrorCode::too_large);
  // The refusal drops the whole batch, including the part accepted before it, so a commit cannot
  // run an incomplete list.
  EXPECT_EQ(f.registry.batch_commit(id).error().message, "unknown batch");
  EXPECT_EQ(f.count(), 0);
}

TEST(StagedBatch, ReadOnlyHandleCommitsWithAPlainBegin) {
  DbFixture f;
  f.run("INSERT INTO t(v) VALUES ('a')");
  // The writable handle is closed first, so the batch below runs on the handle opened next.
  ASSERT_TRUE(f.registry.close(f.db));
  const std::string ro = f.open_name("nivora.db", true).db;
  const std::string id = f.registry.batch_begin(ro, BatchMode::atomic).value();
  ASSERT_TRUE(f.registry.batch_part(id, {stmt("SELECT v FROM t")}));
  auto r = f.registry.batch_commit(id);
  ASSERT_TRUE(r) << r.error().text();
  // Rows are carried as JSON text, so they are parsed before the comparison.
  EXPECT_EQ(json::parse(r.value().results[0].rows.value()), json::parse(R"([{"v":"a"}])"));
}

}  // namespace
}  // namespace nivora_db
