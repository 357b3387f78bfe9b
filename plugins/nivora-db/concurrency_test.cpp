// Commands from many pool threads at once: different databases run in parallel, one
// database runs one call at a time, and open/close races keep reference counts right.
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/nivora-db/plugin.hpp"
#include "plugins/nivora-db/reply_for_tests.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace nivora_db {
namespace {

using nlohmann::json;
using testing::TempDir;

// Checks how the plugin behaves when several threads send commands through one dispatcher. The
// fixture sets up a plugin state in a temporary folder, and the tests call it from plain threads
// that are joined before results are checked. Two tests register SQL functions on the raw
// connection, so the overlap is observed from inside a running statement. The other two race opens
// against closes and batch begins against each other, then check the registry's state.
struct Fixture {
  TempDir tmp;
  std::unique_ptr<DbState> state =
      init_db_plugin(true).setup(SetupEnv{tmp / "data", tmp / "cfg", tmp.path()}).value();

  // Dereferences the answer unchecked, so `command` must be one the dispatcher knows.
  Reply call(const std::string& command, const json& args) {
    return *dispatch(*state, command, args);
  }
  std::string open(const std::string& name) {
    return testing::result_json(call("open", {{"name", name}}))["db"];
  }
  // SQL functions belong to one connection, so a test must register them on the very handle its
  // later calls will use.
  sqlite3* raw(const std::string& db) { return state->registry.lookup(db).value().conn->raw(); }
};

// Both calls wait inside SQLite until the other has arrived; if calls on different
// databases were serialised, the first would give up waiting and answer 0.
struct Rendezvous {
  std::mutex mu;
  std::condition_variable cv;
  int arrived = 0;  // guarded by mu

  // Static because SQLite takes a plain function pointer; the object comes back through the user
  // data. Waiting releases `mu`, which lets the second call enter, raise `arrived` to 2 and wake
  // the first.
  static void meet(sqlite3_context* ctx, int, sqlite3_value**) {
    auto* self = static_cast<Rendezvous*>(sqlite3_user_data(ctx));
    std::unique_lock<std::mutex> lock(self->mu);
    ++self->arrived;
    self->cv.notify_all();
    // Generous bound so a broken build fails instead of hanging; not a timing assertion.
    const bool met =
        self->cv.wait_for(lock, std::chrono::seconds(30), [self] { return self->arrived >= 2; });
    sqlite3_result_int(ctx, met ? 1 : 0);
  }
};

TEST(Concurrency, CallsOnTwoDatabasesRunAtTheSameTime) {
  Fixture f;
  Rendezvous rendezvous;
  const std::string dbs[] = {f.open("a.db"), f.open("b.db")};
  for (const std::string& db : dbs) {
    // Both connections share one rendezvous, so arrivals from either database add to the same
    // count.
    sqlite3_create_function(f.raw(db), "meet", 0, SQLITE_UTF8, &rendezvous, &Rendezvous::meet,
                            nullptr, nullptr);
  }
  json answers[2];
  std::vector<std::thread> threads;
  for (int i = 0; i < 2; ++i) {
    // `i` is captured by value because the loop goes on changing it; each thread then writes only
    // its own element of `answers`.
    threads.emplace_back([&, i] {
      answers[i] = testing::result_json(f.call(
          "select", {{"db", dbs[i]}, {"sql", "SELECT meet() AS met"}, {"params", json::array()}}));
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(answers[0][0]["met"], 1);
  EXPECT_EQ(answers[1][0]["met"], 1);
}

struct Overlap {
  std::atomic<int> active{0};
  std::atomic<int> most{0};

  static void probe(sqlite3_context* ctx, int, sqlite3_value**) {
    auto* self = static_cast<Overlap*>(sqlite3_user_data(ctx));
    const int now = ++self->active;
    int seen = self->most.load();
    // A failed exchange reloads `seen`. With `now` 2 and `seen` 1, the loop stores 2, or stops if
    // another thread has already recorded 2 or more.
    while (now > seen && !self->most.compare_exchange_weak(seen, now)) {
    }
    // Yields while still counted in `active`, giving another call the chance to overlap and be
    // noticed.
    std::this_thread::yield();
    --self->active;
    sqlite3_result_int(ctx, now);
  }
};

TEST(Concurrency, CallsOnOneDatabaseRunOneAfterTheOther) {
  Fixture f;
  Overlap overlap;
  const std::string db = f.open("one.db");
  sqlite3_create_function(f.raw(db), "probe", 0, SQLITE_UTF8, &overlap, &Overlap::probe, nullptr,
                          nullptr);
  (void)f.call("execute", {{"db", db}, {"sql", "CREATE TABLE t(v)"}, {"params", json::array()}});
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int n = 0; n < 50; ++n) {
        const json stmts = {{{"sql", "INSERT INTO t VALUES (probe())"}},
                            {{"sql", "SELECT probe() AS p"}}};
        EXPECT_TRUE(testing::is_result(
            f.call("batch", {{"db", db}, {"mode", "atomic"}, {"statements", stmts}})));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(overlap.most.load(), 1);
  const json rows = testing::result_json(f.call(
      "select", {{"db", db}, {"sql", "SELECT count(*) AS n FROM t"}, {"params", json::array()}}));
  // 8 threads times 50 batches, with one insert each.
  EXPECT_EQ(rows[0]["n"], 400);
}

// Balanced opens and closes from many threads leave exactly the uses that were open.
TEST(Concurrency, OpenCloseRacesKeepReferenceCountsRight) {
  Fixture f;
  // This first open is held throughout the race, so the threads' closes never bring the count to
  // zero and `db` stays valid.
  const std::string db = f.open("shared.db");
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int n = 0; n < 100; ++n) {
        const Reply opened = f.call("open", {{"name", "shared.db"}});
        EXPECT_EQ(testing::result_json(opened)["db"], db);
        EXPECT_TRUE(testing::is_result(
            f.call("select", {{"db", db}, {"sql", "SELECT 1"}, {"params", json::array()}})));
        EXPECT_TRUE(testing::is_result(f.call("close", {{"db", db}})));
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_TRUE(f.state->registry.lookup(db)) << "the first open is still in use";
  (void)f.call("close", {{"db", db}});
  // The last use is gone, so the id no longer resolves.
  EXPECT_FALSE(f.state->registry.lookup(db));
}

TEST(Concurrency, ConcurrentBatchBeginsGetDistinctIds) {
  Fixture f;
  const std::string db = f.open("ids.db");
  std::mutex mu;
  std::set<std::string> ids;  // guarded by mu
  std::vector<std::thread> threads;
  for (int i = 0; i < 8; ++i) {
    threads.emplace_back([&] {
      for (int n = 0; n < 50; ++n) {
        const json ticket = testing::result_json(f.call("batch_begin", {{"db", db}, {"mode", "atomic"}}));
        // Taken only after the call returns, so the begins themselves still race.
        std::scoped_lock lock(mu);
        ids.insert(ticket["batchId"].get<std::string>());
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(ids.size(), 400u);
  // None of the 400 batches is committed, yet the number staged must stay within the limit.
  EXPECT_LE(f.state->registry.staged_count(), kMaxStagedBatches);
}

}  // namespace
}  // namespace nivora_db
