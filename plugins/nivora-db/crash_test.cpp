// A writer killed at random moments must leave a sound database in which every batch
// is wholly there or wholly absent, and a journal that reads whole and names only the
// batch in flight.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "plugins/nivora-db/plugin.hpp"
#include "plugins/nivora-db/reply_for_tests.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace nivora_db {
namespace {

using nlohmann::json;
using testing::TempDir;

constexpr int kKills = 30;
constexpr int kRowsPerBatch = 20;

json exec(DbState& state, const std::string& command, const json& args) {
  auto reply = dispatch(state, command, args);
  if (!reply || !testing::is_result(*reply)) _exit(3);
  return testing::result_json(*reply);
}

// The child: atomic batches through the dispatcher, forever. Reports on `ready` once a
// batch has committed, so every kill lands while batches are being written.
[[noreturn]] void write_batches(const std::filesystem::path& data, int ready) {
  auto state = init_db_plugin(true).setup(SetupEnv{data, data / "cfg", data}).value();
  const std::string db = exec(*state, "open", {{"name", "crash.db"}})["db"];
  exec(*state, "batch",
       {{"db", db},
        {"mode", "atomic"},
        {"statements",
         {{{"sql", "CREATE TABLE IF NOT EXISTS items(batch INTEGER, n INTEGER, pad TEXT)"}},
          {{"sql", "CREATE TABLE IF NOT EXISTS meta(k TEXT PRIMARY KEY, last INTEGER)"}},
          {{"sql", "INSERT OR IGNORE INTO meta VALUES ('last', 0)"}}}}});
  std::int64_t next =
      exec(*state, "select",
           {{"db", db}, {"sql", "SELECT last FROM meta"}, {"params", json::array()}})[0]["last"]
          .get<std::int64_t>() +
      1;
  // As the web UI does at start: entries left by the last run are retried and dropped.
  json stale = json::array();
  for (const json& e : exec(*state, "journal_read", json::object())) stale.push_back(e["id"]);
  exec(*state, "journal_compact", {{"removeIds", stale}});
  bool reported = false;
  for (;; ++next) {
    const std::string id = "b" + std::to_string(next);
    // Written ahead of the batch and dropped once it has committed.
    const json entry = {{"id", id},
                        {"sourceId", "local"},
                        {"entity", "batch"},
                        {"entityId", next},
                        {"field", "rows"}};
    exec(*state, "journal_append", {{"entry", entry}});
    json statements = json::array();
    for (int n = 0; n < kRowsPerBatch; ++n) {
      statements.push_back({{"sql", "INSERT INTO items VALUES ($1, $2, $3)"},
                            {"params", {next, n, std::string(200, 'x')}}});
    }
    statements.push_back({{"sql", "UPDATE meta SET last = $1 WHERE k = 'last'"},
                          {"params", {next}},
                          {"expect", {{"rowsAffected", 1}}}});
    exec(*state, "batch", {{"db", db}, {"mode", "atomic"}, {"statements", statements}});
    exec(*state, "journal_compact", {{"removeIds", json::array({id})}});
    if (!reported) {
      const char byte = 1;
      if (::write(ready, &byte, 1) != 1) _exit(4);
      reported = true;
    }
  }
}

json query(DbState& state, const std::string& db, const std::string& sql) {
  auto reply = dispatch(state, "select", {{"db", db}, {"sql", sql}, {"params", json::array()}});
  EXPECT_TRUE(reply && testing::is_result(*reply)) << sql;
  return reply && testing::is_result(*reply) ? testing::result_json(*reply) : json::array();
}

TEST(CrashSafety, KilledWritersLeaveWholeBatchesAndASoundFile) {
  TempDir tmp;
  std::mt19937 rng(20261216);  // fixed seed: the same kill delays on every run
  std::uniform_int_distribution<int> delay_us(0, 15000);
  std::int64_t last_seen = 0;
  for (int kill_no = 0; kill_no < kKills; ++kill_no) {
    SCOPED_TRACE("kill " + std::to_string(kill_no));
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      write_batches(tmp.path(), fds[1]);
    }
    ::close(fds[1]);
    char byte = 0;
    const bool started = ::read(fds[0], &byte, 1) == 1;
    ::close(fds[0]);
    if (started) std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(started) << "the writer ended before its first commit, status " << status;

    auto state = init_db_plugin(true).setup(SetupEnv{tmp.path(), tmp / "cfg", tmp.path()}).value();
    const std::string db = testing::result_json(*dispatch(*state, "open", {{"name", "crash.db"}}))["db"];
    EXPECT_EQ(query(*state, db, "PRAGMA integrity_check"),
              json::parse(R"([{"integrity_check":"ok"}])"));
    EXPECT_EQ(query(*state, db,
                    "SELECT batch FROM items GROUP BY batch HAVING count(*) != 20 OR "
                    "batch > (SELECT last FROM meta)"),
              json::array());
    const json last =
        query(*state, db, "SELECT last, (SELECT count(*) FROM items) AS rows FROM meta");
    ASSERT_EQ(last.size(), 1u);
    const std::int64_t committed = last[0]["last"];
    EXPECT_EQ(last[0]["rows"].get<std::int64_t>(), committed * kRowsPerBatch);
    EXPECT_GT(committed, last_seen) << "a committed batch was lost";
    last_seen = committed;
    // Only the batch in flight may be in the journal: committed and not yet dropped, or
    // written ahead and not yet committed.
    auto journal = dispatch(*state, "journal_read", json::object());
    ASSERT_TRUE(journal && testing::is_result(*journal)) << "the journal reads whole";
    for (const json& e : testing::result_json(*journal)) {
      const std::string id = e["id"];
      EXPECT_TRUE(id == "b" + std::to_string(committed) ||
                  id == "b" + std::to_string(committed + 1))
          << id << " with " << committed << " committed";
    }
    (void)dispatch(*state, "close", {{"db", db}});
  }
}

}  // namespace
}  // namespace nivora_db
