// The plugin's cost over raw SQLite: 1,000 task-like inserts in one atomic batch through
// the dispatcher (JSON text in, JSON text out) against a prepared statement in one
// transaction with the same durability setting, and a 10,000-row select to JSON text
// against a bare step loop. Prints each ratio; the aims are at most 2x and 3x. Last,
// 1,000 single-row commits with synchronous FULL beside NORMAL and beside raw SQLite
// FULL: the price of durable commits.
#include <malloc.h>

#include <map>
#include <string>

#include <benchmark/benchmark.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include "host/common/json_reader.hpp"
#include "host/common/memory.hpp"
#include "bench/ratio_reporter.hpp"
#include "plugins/nivora-db/plugin.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace {

using nivora_db::testing::TempDir;
using nlohmann::json;

constexpr int kInserts = 1000;
constexpr int kSelectRows = 10000;
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS tasks(id TEXT PRIMARY KEY, list_id TEXT NOT NULL, title TEXT "
    "NOT NULL, status TEXT NOT NULL, importance INTEGER NOT NULL, due TEXT, created_at TEXT "
    "NOT NULL, updated_at TEXT NOT NULL)";
constexpr const char* kInsert =
    "INSERT INTO tasks(id, list_id, title, status, importance, due, created_at, updated_at) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)";

json task_params(const std::string& id, int n) {
  return {id,
          "list-0001",
          "Write the quarterly report, part " + std::to_string(n),
          "open",
          n % 4,
          "2026-12-24",
          "2026-12-16T05:00:00.000Z",
          "2026-12-16T05:00:00.000Z"};
}

struct Plugin {
  TempDir tmp;
  std::unique_ptr<nivora_db::DbState> state =
      nivora_db::init_db_plugin(true)
          .setup(nivora_db::SetupEnv{tmp / "data", tmp / "cfg", tmp.path()})
          .value();
  std::string db;

  Plugin() {
    db = json::parse(text_of(*nivora_db::dispatch(*state, "open", {{"name", "bench.db"}})))["db"];
    (void)nivora_db::dispatch(*state, "execute",
                              {{"db", db}, {"sql", kSchema}, {"params", json::array()}});
  }
  // The request is read by the bounded reader the harness uses; the answer is the text
  // the host sends on.
  std::string call(const std::string& command, const std::string& request) {
    auto reply = nivora_db::dispatch(*state, command, common::read_json(request).value());
    return text_of(*reply);
  }
  static std::string text_of(const nivora_db::Reply& reply) {
    return std::get<nivora_db::JsonText>(reply).text;
  }
  // The raw baseline runs with the plugin's own durability setting.
  std::string synchronous() {
    return text_of(*nivora_db::dispatch(
        *state, "select", {{"db", db}, {"sql", "PRAGMA synchronous"}, {"params", json::array()}}));
  }
};

// The plugin's "PRAGMA synchronous" level, read once: 1 NORMAL, 2 FULL.
int plugin_synchronous() {
  static const int level = [] {
    Plugin p;
    return json::parse(p.synchronous())[0]["synchronous"].get<int>();
  }();
  return level;
}

struct Raw {
  TempDir tmp;
  sqlite3* db = nullptr;
  Raw() {
    sqlite3_open((tmp / "raw.db").c_str(), &db);
    const std::string pragmas = "PRAGMA journal_mode = WAL; PRAGMA synchronous = " +
                                std::to_string(plugin_synchronous());
    sqlite3_exec(db, pragmas.c_str(), nullptr, nullptr, nullptr);
    sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr);
  }
  ~Raw() { sqlite3_close_v2(db); }
};

void BM_InsertBatchThroughPlugin(benchmark::State& st) {
  Plugin p;
  int round = 0;
  for (auto _ : st) {
    st.PauseTiming();
    json statements = json::array();
    for (int n = 0; n < kInserts; ++n) {
      statements.push_back(
          {{"sql", kInsert},
           {"params", task_params("t" + std::to_string(round) + "-" + std::to_string(n), n)}});
    }
    const std::string request =
        json{{"db", p.db}, {"mode", "atomic"}, {"statements", statements}}.dump();
    ++round;
    st.ResumeTiming();
    benchmark::DoNotOptimize(p.call("batch", request));
  }
}

// The raw baseline's one task row, bound like the plugin binds task_params().
void insert_task(sqlite3_stmt* stmt, const std::string& id, int n) {
  const std::string title = "Write the quarterly report, part " + std::to_string(n);
  sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 2, "list-0001", -1, SQLITE_STATIC);
  sqlite3_bind_text(stmt, 3, title.c_str(), -1, SQLITE_TRANSIENT);
  sqlite3_bind_text(stmt, 4, "open", -1, SQLITE_STATIC);
  sqlite3_bind_int(stmt, 5, n % 4);
  sqlite3_bind_text(stmt, 6, "2026-12-24", -1, SQLITE_STATIC);
  sqlite3_bind_text(stmt, 7, "2026-12-16T05:00:00.000Z", -1, SQLITE_STATIC);
  sqlite3_bind_text(stmt, 8, "2026-12-16T05:00:00.000Z", -1, SQLITE_STATIC);
  sqlite3_step(stmt);
  sqlite3_reset(stmt);
}

void BM_InsertRawPrepared(benchmark::State& st) {
  Raw r;
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(r.db, "INSERT INTO tasks VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)", -1, &stmt,
                     nullptr);
  int round = 0;
  for (auto _ : st) {
    sqlite3_exec(r.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (int n = 0; n < kInserts; ++n) {
      insert_task(stmt, "t" + std::to_string(round) + "-" + std::to_string(n), n);
    }
    sqlite3_exec(r.db, "COMMIT", nullptr, nullptr, nullptr);
    ++round;
  }
  sqlite3_finalize(stmt);
}

void fill(sqlite3* db) {
  sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db,
                     "INSERT INTO tasks VALUES (?1, 'list-0001', ?2, 'open', ?3, NULL, "
                     "'2026-12-16T05:00:00.000Z', '2026-12-16T05:00:00.000Z')",
                     -1, &stmt, nullptr);
  for (int n = 0; n < kSelectRows; ++n) {
    const std::string id = "s-" + std::to_string(n);
    const std::string title = "Task number " + std::to_string(n);
    sqlite3_bind_text(stmt, 1, id.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, title.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(stmt, 3, n % 4);
    sqlite3_step(stmt);
    sqlite3_reset(stmt);
  }
  sqlite3_finalize(stmt);
  sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// Allocator policies for the select. Warm: freed buffers stay in the heap and are reused,
// so the figure is the plugin's own work. Fresh: the host's policy (large buffers come
// from the system and go back after each reply), which adds the kernel's cost of fresh
// pages; on a virtual machine whose page faults are slow that cost dominates.
void warm_heap() {
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
}

void select_10k(benchmark::State& st, bool fresh) {
  Plugin p;
  fill(p.state->registry.lookup(p.db).value().conn->raw());
  const std::string request =
      json{{"db", p.db}, {"sql", "SELECT * FROM tasks"}, {"params", json::array()}}.dump();
  if (fresh) {
    common::keep_large_allocations_direct();
  } else {
    warm_heap();
  }
  for (auto _ : st) {
    benchmark::DoNotOptimize(p.call("select", request));
    if (fresh) common::return_freed_memory();
  }
  warm_heap();
}

void BM_Select10kThroughPlugin(benchmark::State& st) { select_10k(st, false); }
void BM_Select10kThroughPluginFreshMemory(benchmark::State& st) { select_10k(st, true); }

void BM_Select10kRawStepLoop(benchmark::State& st) {
  Raw r;
  fill(r.db);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(r.db, "SELECT * FROM tasks", -1, &stmt, nullptr);
  for (auto _ : st) {
    std::size_t bytes = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
        if (sqlite3_column_type(stmt, c) == SQLITE_INTEGER) {
          bytes += static_cast<std::size_t>(sqlite3_column_int64(stmt, c));
        } else {
          benchmark::DoNotOptimize(sqlite3_column_text(stmt, c));
          bytes += static_cast<std::size_t>(sqlite3_column_bytes(stmt, c));
        }
      }
    }
    sqlite3_reset(stmt);
    benchmark::DoNotOptimize(bytes);
  }
  sqlite3_finalize(stmt);
}

// The cost of durable commits: 1,000 single-row batches, each its own transaction, as the
// store commits one edit at a time. The plugin runs synchronous FULL; the same through the
// plugin with NORMAL, and raw SQLite with FULL, are the baselines.
constexpr int kCommits = 1000;

std::string one_row_batch(const std::string& db, int round, int n) {
  const json statement = {
      {"sql", kInsert},
      {"params", task_params("c" + std::to_string(round) + "-" + std::to_string(n), n)}};
  return json{{"db", db}, {"mode", "atomic"}, {"statements", json::array({statement})}}.dump();
}

void commit_one_by_one(benchmark::State& st, const char* sync) {
  Plugin p;
  if (sync != nullptr) {
    auto& conn = *p.state->registry.lookup(p.db).value().conn;
    (void)conn.exec_own(sync);
  }
  int round = 0;
  for (auto _ : st) {
    for (int n = 0; n < kCommits; ++n) {
      benchmark::DoNotOptimize(p.call("batch", one_row_batch(p.db, round, n)));
    }
    ++round;
  }
}

void BM_CommitsThroughPluginFull(benchmark::State& st) { commit_one_by_one(st, nullptr); }
void BM_CommitsThroughPluginNormal(benchmark::State& st) {
  commit_one_by_one(st, "PRAGMA synchronous = NORMAL");
}

void BM_CommitsRawFull(benchmark::State& st) {
  Raw r;
  sqlite3_exec(r.db, "PRAGMA synchronous = FULL", nullptr, nullptr, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(r.db, "INSERT INTO tasks VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)", -1, &stmt,
                     nullptr);
  int round = 0;
  for (auto _ : st) {
    for (int n = 0; n < kCommits; ++n) {
      sqlite3_exec(r.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
      insert_task(stmt, "c" + std::to_string(round) + "-" + std::to_string(n), n);
      sqlite3_exec(r.db, "COMMIT", nullptr, nullptr, nullptr);
    }
    ++round;
  }
  sqlite3_finalize(stmt);
}

BENCHMARK(BM_InsertBatchThroughPlugin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertRawPrepared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Select10kThroughPlugin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Select10kThroughPluginFreshMemory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Select10kRawStepLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CommitsThroughPluginFull)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CommitsThroughPluginNormal)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CommitsRawFull)->Unit(benchmark::kMillisecond)->Iterations(3);

void print_ratio(const bench::RatioReporter& r, const char* label, const char* plugin, const char* raw,
                 double aim, const char* names = "plugin / raw") {
  const auto p = r.times.find(plugin);
  const auto b = r.times.find(raw);
  if (p == r.times.end() || b == r.times.end() || b->second <= 0) return;
  std::printf("%s: %s = %.2fx", label, names, p->second / b->second);
  if (aim > 0) std::printf(" (aim <= %.0fx)", aim);
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  warm_heap();
  benchmark::Initialize(&argc, argv);
  bench::RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  print_ratio(reporter, "1,000 inserts in one batch", "BM_InsertBatchThroughPlugin",
              "BM_InsertRawPrepared", 2);
  print_ratio(reporter, "select of 10,000 rows", "BM_Select10kThroughPlugin",
              "BM_Select10kRawStepLoop", 3);
  print_ratio(reporter, "select of 10,000 rows, fresh memory (host policy, no aim)",
              "BM_Select10kThroughPluginFreshMemory", "BM_Select10kRawStepLoop", 0);
  // No aim: these show what durable commits cost, for the record.
  print_ratio(reporter, "1,000 single-row commits", "BM_CommitsThroughPluginFull/iterations:3",
              "BM_CommitsThroughPluginNormal/iterations:3", 0, "plugin FULL / plugin NORMAL");
  print_ratio(reporter, "1,000 single-row commits", "BM_CommitsThroughPluginFull/iterations:3",
              "BM_CommitsRawFull/iterations:3", 0, "plugin FULL / raw SQLite FULL");
  benchmark::Shutdown();
  return 0;
}
