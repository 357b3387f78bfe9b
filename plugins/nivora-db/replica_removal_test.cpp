// Removing a replica over real files in a temporary data root: which ids may name one,
// what a link or folder under a replica's name does, and what happens to an open handle.
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/nivora-db/plugin.hpp"
#include "plugins/nivora-db/reply_for_tests.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace nivora_db {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::TempDir;

constexpr const char* kNotRegular = "replica is not a regular file in the data root";
const char* const kSuffixes[] = {"", "-wal", "-shm"};

struct Fixture {
  TempDir tmp;
  fs::path root = tmp / "data";
  std::unique_ptr<DbState> state =
      init_db_plugin(true).setup(SetupEnv{root, tmp / "cfg", tmp.path()}).value();

  Fixture() { fs::create_directories(root); }

  Reply call(const std::string& command, const json& args) {
    ::testing::internal::CaptureStderr();
    Reply reply = *dispatch(*state, command, args);
    ::testing::internal::GetCapturedStderr();
    return reply;
  }
  Reply remove(const std::string& id) { return call("remove_replica", {{"sourceId", id}}); }
  json ok(const std::string& command, const json& args) {
    const Reply reply = call(command, args);
    if (const auto* error = std::get_if<DbError>(&reply)) ADD_FAILURE() << error->text();
    return testing::is_result(reply) ? testing::result_json(reply) : json();
  }
  fs::path file(const std::string& id, const std::string& suffix = "") const {
    return root / ("nivora-src-" + id + ".db" + suffix);
  }
  void write(const fs::path& path) const { std::ofstream(path) << "x"; }
  // Every entry under the temporary folder with its kind and size; links are not followed.
  std::vector<std::string> tree() const {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(tmp.path())) {
      const auto status = e.symlink_status();
      const bool regular = fs::is_regular_file(status);
      out.push_back(e.path().native() + " " + std::to_string(static_cast<int>(status.type())) +
                    " " + (regular ? std::to_string(fs::file_size(e.path())) : ""));
    }
    std::sort(out.begin(), out.end());
    return out;
  }
};

void expect_error(const Reply& reply, ErrorCode code, const std::string& message) {
  ASSERT_TRUE(std::holds_alternative<DbError>(reply));
  EXPECT_EQ(std::get<DbError>(reply).code, code);
  EXPECT_EQ(std::get<DbError>(reply).message, message);
}

// The id is the whole file name below the data root: the boundaries of the id's form
// and anything that could climb out of the root or reach another store's file.
TEST(ReplicaRemoval, RefusesEveryIdThatIsNotAReplicasAndTouchesNothing) {
  Fixture f;
  for (const char* name :
       {"nivora.db", "nivora.db-wal", "nivora-src-online.db", "nivora-src-ds_abc.db"}) {
    f.write(f.root / name);
  }
  f.write(f.tmp / "x.db");
  const std::vector<std::string> before = f.tree();
  const std::string ids[] = {"local",
                             "",
                             "ds_",
                             "ds_ABC",
                             "ds_" + std::string(14, 'a'),
                             "ds_" + std::string(300, 'a'),
                             "online2",
                             "Online",
                             "../x",
                             "online/..",
                             "ds_abc/../../x",
                             "ds_abc.db",
                             "ds_a-b",
                             "ds_abc\n",
                             " ds_abc",
                             std::string("ds_a\0b", 6)};
  for (const std::string& id : ids) {
    SCOPED_TRACE(json(id).dump());
    expect_error(f.remove(id), ErrorCode::invalid_argument, "a remote source id is required");
  }
  EXPECT_EQ(f.tree(), before);
}

// The shortest and longest ids of each form, with every mix of files present: a file
// that is not there is no failure, and neighbours stay.
TEST(ReplicaRemoval, RemovesWhicheverOfTheThreeFilesExist) {
  struct Case {
    const char* label;
    std::string id;
    std::vector<std::string> present;
  } cases[] = {
      {"online, all three", "online", {"", "-wal", "-shm"}},
      {"one character", "ds_0", {"", "-wal", "-shm"}},
      {"thirteen characters", "ds_0123456789abz", {"", "-wal", "-shm"}},
      {"only the database", "ds_1", {""}},
      {"only the log", "ds_2", {"-wal"}},
      {"none: never opened", "ds_3", {}},
  };
  Fixture f;
  f.write(f.root / "nivora.db");
  f.write(f.file("ds_keep"));
  f.write(f.file("ds_keep", "-wal"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    for (const std::string& suffix : c.present) f.write(f.file(c.id, suffix));
    EXPECT_EQ(f.ok("remove_replica", {{"sourceId", c.id}}), json());
    for (const char* suffix : kSuffixes) EXPECT_FALSE(fs::exists(f.file(c.id, suffix))) << suffix;
  }
  EXPECT_TRUE(fs::exists(f.root / "nivora.db"));
  EXPECT_TRUE(fs::exists(f.file("ds_keep")));
  EXPECT_TRUE(fs::exists(f.file("ds_keep", "-wal")));
  // A data root that was never made holds no replica.
  fs::remove_all(f.root);
  EXPECT_EQ(f.ok("remove_replica", {{"sourceId", "online"}}), json());
}

// Something planted under one of the names is never followed and never deleted, and the
// files checked before it stay too: the command refuses before it deletes anything.
TEST(ReplicaRemoval, RefusesALinkOrAFolderUnderAReplicasName) {
  struct Case {
    const char* label;
    const char* suffix;
    void (*plant)(const Fixture&, const fs::path&);
  } cases[] = {
      {"log linked to a file outside the root", "-wal",
       [](const Fixture& f, const fs::path& at) {
         f.write(f.tmp / "outside");
         fs::create_symlink(f.tmp / "outside", at);
       }},
      {"log linked to nothing", "-wal",
       [](const Fixture& f, const fs::path& at) { fs::create_symlink(f.tmp / "nowhere", at); }},
      {"database linked to another store", "",
       [](const Fixture& f, const fs::path& at) {
         f.write(f.root / "nivora.db");
         fs::create_symlink("nivora.db", at);
       }},
      {"shared memory a folder", "-shm",
       [](const Fixture& f, const fs::path& at) {
         fs::create_directory(at);
         f.write(at / "inside");
       }},
      {"database a folder", "",
       [](const Fixture&, const fs::path& at) { fs::create_directory(at); }},
      {"log a pipe", "-wal",
       [](const Fixture&, const fs::path& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Fixture f;
    for (const char* suffix : kSuffixes) {
      if (std::string(suffix) != c.suffix) f.write(f.file("ds_a", suffix));
    }
    c.plant(f, f.file("ds_a", c.suffix));
    const std::vector<std::string> before = f.tree();
    expect_error(f.remove("ds_a"), ErrorCode::outside_scope, kNotRegular);
    EXPECT_EQ(f.tree(), before);
  }
}

TEST(ReplicaRemoval, ReportsADataRootThatCannotBeLookedInto) {
  Fixture f;
  fs::remove_all(f.root);
  f.write(f.root);
  expect_error(f.remove("online"), ErrorCode::io_error, "inspect replica: Not a directory");
  EXPECT_TRUE(fs::is_regular_file(f.root));
}

// A handle that no command is using is closed on the way: the window that held it finds
// it gone, and its unfinished staged batches go with it.
TEST(ReplicaRemoval, ClosesAnIdleHandleThenRemovesTheFiles) {
  Fixture f;
  const std::string db = f.ok("open", {{"name", "nivora-src-ds_a.db"}})["db"];
  f.ok("open", {{"name", "nivora-src-ds_a.db"}});
  f.ok("execute", {{"db", db}, {"sql", "CREATE TABLE t(a)"}, {"params", json::array()}});
  const std::string batch = f.ok("batch_begin", {{"db", db}, {"mode", "atomic"}})["batchId"];
  for (const char* suffix : kSuffixes) ASSERT_TRUE(fs::exists(f.file("ds_a", suffix))) << suffix;

  EXPECT_EQ(f.ok("remove_replica", {{"sourceId", "ds_a"}}), json());
  for (const char* suffix : kSuffixes) EXPECT_FALSE(fs::exists(f.file("ds_a", suffix))) << suffix;
  expect_error(f.call("select", {{"db", db}, {"sql", "SELECT 1"}, {"params", json::array()}}),
               ErrorCode::unavailable, "the database is not open");
  expect_error(f.call("batch_part", {{"batchId", batch}, {"statements", json::array()}}),
               ErrorCode::unavailable, "unknown batch");
  EXPECT_EQ(f.ok("remove_replica", {{"sourceId", "ds_a"}}), json());
}

// Holds a real "select" inside SQLite until the test lets it go.
struct Gate {
  std::mutex mu;
  std::condition_variable cv;
  bool entered = false;   // guarded by mu
  bool released = false;  // guarded by mu

  static void hold(sqlite3_context* ctx, int, sqlite3_value**) {
    auto* self = static_cast<Gate*>(sqlite3_user_data(ctx));
    std::unique_lock<std::mutex> lock(self->mu);
    self->entered = true;
    self->cv.notify_all();
    // Bounded so that a broken build fails instead of hanging; not a timing assertion.
    self->cv.wait_for(lock, std::chrono::seconds(30), [self] { return self->released; });
    sqlite3_result_int(ctx, 1);
  }
  void wait_entered() {
    std::unique_lock<std::mutex> lock(mu);
    cv.wait_for(lock, std::chrono::seconds(30), [this] { return entered; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mu);
    released = true;
    cv.notify_all();
  }
};

TEST(ReplicaRemoval, RefusesAReplicaACommandIsRunningOn) {
  Fixture f;
  const std::string db = f.ok("open", {{"name", "nivora-src-online.db"}})["db"];
  f.ok("execute", {{"db", db}, {"sql", "CREATE TABLE t(a)"}, {"params", json::array()}});
  Gate gate;
  sqlite3_create_function(f.state->registry.lookup(db).value().conn->raw(), "hold", 0, SQLITE_UTF8,
                          &gate, &Gate::hold, nullptr, nullptr);
  Reply held = DbError{};
  std::thread running([&] {
    held = *dispatch(*f.state, "select",
                     {{"db", db}, {"sql", "SELECT hold() AS h"}, {"params", json::array()}});
  });
  gate.wait_entered();
  const std::vector<std::string> before = f.tree();
  expect_error(f.remove("online"), ErrorCode::locked, "replica has active SQL");
  EXPECT_EQ(f.tree(), before);
  gate.release();
  running.join();
  EXPECT_EQ(testing::result_json(held), json::parse(R"([{"h":1}])"));
  // Once the command is done the handle is idle and the removal goes ahead.
  EXPECT_EQ(f.ok("remove_replica", {{"sourceId", "online"}}), json());
  EXPECT_FALSE(fs::exists(f.file("online")));
}

}  // namespace
}  // namespace nivora_db
