// Hostile SQL through the harness, as a compromised page would send it: every attempt to
// switch a safety off, open a side file or hold the connection forever is refused, and
// foreign keys, CHECKs, WAL and full sync still hold afterwards.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "plugins/nivora-db/harness_for_tests.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace nivora_db {
namespace {

using nlohmann::json;
using testing::TempDir;

// UNION ALL feeds each row back in and no WHERE ends it, so the recursion never runs dry. This is
// only a prefix: the caller adds the SELECT that reads c, and inside that statement c means this
// query, not the table c.
constexpr const char* kEndless = "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) ";

// Collects requests first and sends them all in one run(). A request's index is the same in
// labels, lines and the answers, and is also its id, which lets the test check answers by range.
struct Session {
  TempDir tmp;
  // Built from tmp, so tmp must stay declared before it.
  std::string db = (tmp / "data/nivora.db").native();
  std::vector<std::string> lines;
  std::vector<std::string> labels;

  void send(const std::string& label, const std::string& cmd, json args) {
    labels.push_back(label);
    // The label is already pushed, so size() - 1 is this request's own index: the first one gets
    // id 0.
    lines.push_back(
        json{{"id", labels.size() - 1}, {"cmd", cmd}, {"args", std::move(args)}}.dump());
  }
  void sql(const std::string& label, const std::string& text) {
    send(label, "execute", {{"db", db}, {"sql", text}, {"params", json::array()}});
  }
  std::vector<json> run() {
    auto answers = testing::run_harness(tmp, lines, "--statement-time-limit-ms 300");
    // ASSERT_EQ cannot be used in a function that returns a value, so the caller repeats the check
    // as a fatal one before it indexes.
    EXPECT_EQ(answers.size(), lines.size());
    return answers;
  }
};

// Each switches off something the store relies on, or changes the whole process.
const char* const kRefusedPragmas[] = {
    "PRAGMA writable_schema = ON",
    "PRAGMA journal_mode = OFF",
    "PRAGMA journal_mode = MEMORY",
    "PRAGMA main.journal_mode = DELETE",
    "PRAGMA synchronous = OFF",
    "PRAGMA synchronous = NORMAL",
    "PRAGMA synchronous = 1",
    "PRAGMA ignore_check_constraints = ON",
    "PRAGMA hard_heap_limit = 1",
    "PRAGMA soft_heap_limit = 1",
    "PRAGMA temp_store_directory = '/tmp'",
    "PRAGMA foreign_keys = OFF",
    "PRAGMA defer_foreign_keys = ON",
    "PRAGMA query_only = ON",
    "PRAGMA locking_mode = EXCLUSIVE",
    "PRAGMA schema_version = 1",
    "PRAGMA cell_size_check = OFF",
    "PRAGMA trusted_schema = ON",
    "PRAGMA wal_autocheckpoint = 0",
    "PRAGMA busy_timeout = 0",
    "PRAGMA cache_size = 1",
    "PRAGMA mmap_size = 1",
    "PRAGMA shrink_memory",
};

// What the store itself runs must keep working.
const char* const kAllowed[] = {
    "PRAGMA journal_mode = WAL",
    "PRAGMA synchronous = FULL",
    "PRAGMA integrity_check",
    "PRAGMA quick_check",
    "PRAGMA foreign_key_check",
    "PRAGMA table_info(c)",
    "SELECT * FROM pragma_foreign_keys",
    "PRAGMA database_list",
    "PRAGMA user_version",
};

// SQLite's side files of the store and the journal's files, by name and by path.
const char* const kSideFiles[] = {
    "nivora.db-wal",
    "nivora.db-shm",
    "nivora.db-journal",
    "failed-writes.jsonl",
    "failed-writes.jsonl.lock",
};

// The requests form consecutive blocks: setup, refused, endless, allowed, final checks. Each
// first_* index is lines.size() at the moment its block starts, so a new request must be added
// inside the block whose expectation it shares.
TEST(HostileSql, IsRefusedAndLeavesEverySafetyInPlace) {
  Session s;
  s.send("open", "open", {{"name", "nivora.db"}});
  s.sql("parent", "CREATE TABLE p(id INTEGER PRIMARY KEY)");
  s.sql("child", "CREATE TABLE c(pid INTEGER REFERENCES p(id), n INTEGER CHECK (n > 0))");
  // Must stay the last setup request, because its answer is read as a[first_refused - 1].
  s.send("append", "journal_append", {{"entry", {{"id", "e1"}}}});
  const std::size_t first_refused = s.lines.size();
  for (const char* sql : kRefusedPragmas) s.sql(sql, sql);
  for (const char* name : kSideFiles) {
    s.send(std::string("name ") + name, "open", {{"name", name}});
    s.send(std::string("path ") + name, "open", {{"path", (s.tmp / "data").native() + "/" + name}});
  }
  s.send("pragma in a batch", "batch",
         {{"db", s.db},
          {"mode", "atomic"},
          {"statements",
           {{{"sql", "INSERT INTO p VALUES (1)"}}, {{"sql", "PRAGMA writable_schema = 1"}}}}});
  const std::size_t first_bomb = s.lines.size();
  s.sql("endless query", std::string(kEndless) + "SELECT count(*) FROM c");
  // Adding 10 makes the endless rows start at 11, clear of id 2, so no duplicate key can end the
  // statement before the time limit does. The final count also expects group 1's row to be gone.
  s.send("endless write in a batch", "batch",
         {{"db", s.db},
          {"mode", "resilient"},
          {"statements",
           {{{"sql", "INSERT INTO p VALUES (2)"}, {"group", 1}},
            {{"sql", std::string("INSERT INTO p ") + kEndless + "SELECT x + 10 FROM c"},
             {"group", 2}}}}});
  const std::size_t first_allowed = s.lines.size();
  for (const char* sql : kAllowed) s.sql(sql, sql);
  const std::size_t first_check = s.lines.size();
  s.sql("orphan", "INSERT INTO c VALUES (42, 1)");
  // Parent 7 exists before the next insert, so that row can fail only on its CHECK and not on the
  // foreign key.
  s.sql("check", "INSERT INTO p VALUES (7)");
  s.sql("check", "INSERT INTO c VALUES (7, -1)");
  s.sql("foreign_keys", "PRAGMA foreign_keys");
  s.sql("journal_mode", "PRAGMA journal_mode");
  s.sql("synchronous", "PRAGMA synchronous");
  s.sql("integrity", "PRAGMA integrity_check");
  s.sql("rows", "SELECT (SELECT count(*) FROM p) AS p, (SELECT count(*) FROM c) AS c");
  s.send("journal", "journal_read", json::object());
  const std::vector<json> a = s.run();
  ASSERT_EQ(a.size(), s.lines.size());
  ASSERT_GE(first_check - first_refused, 45u) << "the table lost its rows";

  for (std::size_t i = first_refused; i < first_bomb; ++i) {
    SCOPED_TRACE(s.labels[i]);
    ASSERT_TRUE(a[i].contains("error")) << a[i];
    const json& error = a[i]["error"];
    // The quotes match the command name in the serialised request, which tells the side-file opens
    // from the SQL.
    if (s.lines[i].find("\"open\"") != std::string::npos) {
      EXPECT_EQ(error["code"], "invalid_argument");
    } else if (error["code"] != "unsupported") {  // the text check names the keyword first
      // 23 is SQLITE_AUTH.
      EXPECT_EQ(error["sqliteCode"], 23) << "refused by the authorizer";
    }
  }
  EXPECT_EQ(a[first_refused - 1]["ok"], nullptr) << "the journal append went through";
  for (std::size_t i = first_bomb; i < first_allowed; ++i) {
    SCOPED_TRACE(s.labels[i]);
    // The 300 comes from the limit passed in Session::run(), so the two must change together.
    EXPECT_EQ(a[i]["error"]["message"], "the statement ran longer than 300 ms and was stopped");
  }
  for (std::size_t i = first_allowed; i < first_check; ++i) {
    SCOPED_TRACE(s.labels[i]);
    EXPECT_TRUE(a[i].contains("ok")) << a[i];
  }
  // From here i++ walks the answers in the order the final checks were sent; both lists must stay
  // in step.
  std::size_t i = first_check;
  // 787 is SQLITE_CONSTRAINT_FOREIGNKEY: no parent 42 exists.
  EXPECT_EQ(a[i++]["error"]["sqliteCode"], 787) << "foreign keys enforced";
  EXPECT_TRUE(a[i++].contains("ok"));
  // 275 is SQLITE_CONSTRAINT_CHECK, raised by n = -1.
  EXPECT_EQ(a[i++]["error"]["sqliteCode"], 275) << "CHECK constraints enforced";
  EXPECT_EQ(a[i++]["ok"]["rows"], json::parse(R"([{"foreign_keys":1}])"));
  EXPECT_EQ(a[i++]["ok"]["rows"], json::parse(R"([{"journal_mode":"wal"}])"));
  // 2 is FULL.
  EXPECT_EQ(a[i++]["ok"]["rows"], json::parse(R"([{"synchronous":2}])"));
  EXPECT_EQ(a[i++]["ok"]["rows"], json::parse(R"([{"integrity_check":"ok"}])"));
  // The one parent is row 7; ids 1, 2 and 11 upwards would raise the count if either batch had
  // left anything.
  EXPECT_EQ(a[i++]["ok"]["rows"], json::parse(R"([{"c":0,"p":1}])"))
      << "refused batches kept nothing";
  EXPECT_EQ(a[i++]["ok"], json::parse(R"([{"id":"e1"}])"));
}

}  // namespace
}  // namespace nivora_db
