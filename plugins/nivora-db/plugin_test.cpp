/*
 * Drives the plugin the way its host does, by sending command names and JSON arguments to the
 * dispatcher and checking the reply variant. Most tests build a fresh state over a temporary
 * folder through the real set-up, so they touch real database and journal files there. Others call
 * run_operation(), call_blocking() or set-up directly to reach failures that no ordinary command
 * produces. Standard error is captured where the failure line matters, since refusals must leave
 * it empty and errors must show only their code. The last tests cover the mutex that refuses its
 * takers once a holder has failed.
 */
#include "plugins/nivora-db/plugin.hpp"

#include <fstream>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "plugins/nivora-db/reply_for_tests.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace nivora_db {
namespace {

using nlohmann::json;
using testing::TempDir;

// The folder is declared before the state, so the state is destroyed first and its files are
// released before the folder object goes. The data root lies inside the folder given as the
// temporary one, which open accepts because the path is also inside the root.
struct PluginFixture {
  TempDir tmp;
  std::unique_ptr<DbState> state;

  PluginFixture() {
    auto r = init_db_plugin(true).setup(SetupEnv{tmp / "data", tmp / "config", tmp.path()});
    EXPECT_TRUE(r) << r.error();
    state = std::move(r).value();
  }

  Reply call(const std::string& command, const json& args = json::object()) {
    auto reply = dispatch(*state, command, args);
    EXPECT_TRUE(reply.has_value()) << command;
    return reply ? std::move(*reply) : Reply(Refusal{"not a command"});
  }

  // Returns null JSON on failure as well as for a command that answers null. Comparing the result
  // with json() therefore proves success only together with the failures added here.
  json ok(const std::string& command, const json& args = json::object()) {
    Reply reply = call(command, args);
    if (auto* error = std::get_if<DbError>(&reply)) ADD_FAILURE() << error->text();
    if (auto* refusal = std::get_if<Refusal>(&reply)) ADD_FAILURE() << refusal->text;
    return testing::is_result(reply) ? testing::result_json(reply) : json();
  }

  // Returns the "db" text of the answer, which the other commands take to name the open database.
  std::string open(const std::string& name = "nivora.db") {
    return ok("open", {{"name", name}})["db"];
  }
};

TEST(Plugin, KnowsExactlyItsTwentyThreeCommands) {
  for (const char* name :
       {"open", "close", "execute", "select", "batch", "batch_begin", "batch_part", "batch_commit",
        "path_of", "journal_append", "journal_read", "journal_compact", "attachment_import",
        "attachment_cancel", "attachment_write_bytes", "attachment_stat", "attachment_remove",
        "attachment_sweep", "probe_v1_store", "copy_file", "copy_v1_attachments", "remove_temp",
        "remove_replica"}) {
    EXPECT_TRUE(is_db_command(name)) << name;
  }
  PluginFixture f;
  // A difference in case must not match, and the empty name would match a blank row left in the
  // command table.
  for (const char* name : {"copy_v1_store", "Open", ""}) {
    EXPECT_FALSE(dispatch(*f.state, name, json::object()).has_value()) << name;
  }
}

// Refused arguments are plain texts, not DbErrors, and write no failure line.
// Arrays inside arrays, built without recursion.
json nested(std::size_t depth) {
  json outer = json::array();
  json* at = &outer;
  // Starts at 1 because the outer array is the first level: nested(1) is [] and nested(3) is
  // [[[]]]. Each array gets a single element, so the pointer to the innermost one stays valid.
  for (std::size_t i = 1; i < depth; ++i) at = &at->emplace_back(json::array());
  return outer;
}

TEST(Plugin, RefusesMalformedArgumentsBeforeAnyWork) {
  PluginFixture f;
  // Opened before the capture starts, so that the cases have a real database and fail only for
  // their arguments.
  const std::string db = f.open();
  const json stmt = {{"sql", "SELECT 1"}};
  struct Case {
    const char* label;
    const char* command;
    json args;
  } cases[] = {
      {"args not an object", "open", json::array()},
      {"missing db", "execute", {{"sql", "SELECT 1"}, {"params", json::array()}}},
      {"missing params", "execute", {{"db", db}, {"sql", "SELECT 1"}}},
      {"readOnly not a boolean", "open", {{"name", "x.db"}, {"readOnly", "yes"}}},
      {"unknown mode", "batch", {{"db", db}, {"mode", "eager"}, {"statements", json::array()}}},
      {"unknown row shape",
       "select",
       {{"db", db}, {"sql", "SELECT 1"}, {"params", json::array()}, {"shape", "table"}}},
      {"row shape not a text", "select", {{"db", db}, {"sql", "SELECT 1"}, {"params", json::array()}, {"shape", 1}}},
      {"null params in a statement",
       "batch",
       {{"db", db},
        {"mode", "atomic"},
        {"statements", {{{"sql", "SELECT 1"}, {"params", nullptr}}}}}},
      {"group not an integer",
       "batch",
       {{"db", db}, {"mode", "atomic"}, {"statements", {{{"sql", "SELECT 1"}, {"group", 1.5}}}}}},
      {"removeIds not strings", "journal_compact", {{"removeIds", {1}}}},
      // A nesting bomb is refused at the door: the journal would write it back out.
      {"an entry nested 5,000 deep", "journal_append", {{"entry", {{"v", nested(5000)}}}}},
      {"params nested past the limit",
       "select",
       {{"db", db}, {"sql", "SELECT 1"}, {"params", nested(kMaxArgsDepth)}}},
  };
  ::testing::internal::CaptureStderr();
  // Each case must end as a Refusal, which returns before the code that writes the failure line;
  // the empty capture below proves that path was taken.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_TRUE(std::holds_alternative<Refusal>(f.call(c.command, c.args)));
  }
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  // Just inside the limit is decoded as usual (and refused as a bind value).
  const Reply inside =
      f.call("select", {{"db", db}, {"sql", "SELECT 1"}, {"params", nested(kMaxArgsDepth - 1)}});
  // The argument object plus 63 arrays makes exactly 64 levels, so this gets past the depth check
  // and fails later, as a DbError from the operation. The table's last case has one array more and
  // is refused.
  ASSERT_TRUE(std::holds_alternative<DbError>(inside));
  EXPECT_EQ(std::get<DbError>(inside).message, "unsupported bind value");
}

TEST(Plugin, RefusesAnExpectThatMatchesNeitherVariant) {
  PluginFixture f;
  const std::string db = f.open();
  // One value of each wrong kind: a known key with a negative count, an unknown key, and something
  // that is not an object.
  for (const json& expect : {json{{"rowsAffected", -1}}, json{{"min", 1}}, json(3)}) {
    SCOPED_TRACE(expect.dump());
    Reply reply = f.call("batch", {{"db", db},
                                   {"mode", "atomic"},
                                   {"statements", {{{"sql", "SELECT 1"}, {"expect", expect}}}}});
    ASSERT_TRUE(std::holds_alternative<Refusal>(reply));
    EXPECT_EQ(std::get<Refusal>(reply).text,
              "data did not match any variant of untagged enum Expect");
  }
  // Exact wins over AtLeast when both are present.
  const json both = {{"rowsAffected", 1}, {"minRowsAffected", 0}};
  // SELECT 1 changes no rows, so "at least 0" would pass while "exactly 1" fails. The mismatch
  // shows that the exact count was the one applied.
  Reply reply = f.call(
      "batch",
      {{"db", db}, {"mode", "atomic"}, {"statements", {{{"sql", "SELECT 1"}, {"expect", both}}}}});
  ASSERT_TRUE(std::holds_alternative<DbError>(reply));
  EXPECT_EQ(std::get<DbError>(reply).code, ErrorCode::guard_mismatch);
}

TEST(Plugin, LogsOneLineWithTheCodeButNotTheMessage) {
  PluginFixture f;
  const std::string db = f.open();
  ::testing::internal::CaptureStderr();
  Reply reply = f.call(
      "execute", {{"db", db}, {"sql", "SELECT * FROM secret_table"}, {"params", json::array()}});
  // The table name appears in the reply's message but must not reach the log.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[nivora-db] execute failed: sql_error\n");
  ASSERT_TRUE(std::holds_alternative<DbError>(reply));
  EXPECT_EQ(
      to_json(std::get<DbError>(reply)),
      json({{"code", "sql_error"},
            {"message", "no such table: secret_table"},
            {"sqliteCode", 1},
            {"statementIndex", 0}}));
}

TEST(Plugin, OpensReadWriteWhenReadOnlyIsNull) {
  PluginFixture f;
  const std::string db = f.ok("open", {{"name", "n.db"}, {"readOnly", nullptr}})["db"];
  // Creating a table needs a writable connection, so success here shows that null was read as
  // false.
  f.ok("execute", {{"db", db}, {"sql", "CREATE TABLE t(a)"}, {"params", json::array()}});
  EXPECT_EQ(f.ok("close", {{"db", db}}), json());
}

TEST(Plugin, PathOfJoinsABareNameOntoTheDataRoot) {
  PluginFixture f;
  // The name needs no database suffix and nothing has to exist at the path, since the command only
  // joins and checks.
  EXPECT_EQ(f.ok("path_of", {{"name", "attachments"}}), (f.tmp / "data/attachments").native());
  Reply bad = f.call("path_of", {{"name", "../x"}});
  ASSERT_TRUE(std::holds_alternative<DbError>(bad));
  EXPECT_EQ(std::get<DbError>(bad).message, "a bare file name is required");
}

// Every answer must be valid JSON text, whatever bytes the data root's path holds.
TEST(Plugin, AnswersPathsThatAreNotUtf8AsReplacedText) {
  // The byte FF can never occur in UTF-8. It comes back as the three bytes EF BF BD, the encoding
  // of the replacement character U+FFFD.
  TempDir tmp;
  auto state = init_db_plugin(true).setup(SetupEnv{tmp / "d\xFF", tmp / "cfg", tmp.path()}).value();
  const Reply reply = *dispatch(*state, "path_of", {{"name", "x.db"}});
  const std::string expected = (tmp / "d\xEF\xBF\xBD/x.db").native();
  EXPECT_EQ(testing::result_json(reply), expected);
  const Reply opened = *dispatch(*state, "open", {{"name", "x.db"}});
  EXPECT_EQ(testing::result_json(opened)["db"], expected);
  // The JSON library throws when it writes out a string that is not valid UTF-8, so a raw byte
  // left in the answer would show up here.
  EXPECT_NO_THROW((void)testing::result_json(opened).dump());
}

TEST(Plugin, RemovesAReplicaWithItsLogWhileItIsOpen) {
  PluginFixture f;
  const std::string db = f.open("nivora-src-ds_a1.db");
  f.ok("execute", {{"db", db}, {"sql", "CREATE TABLE t(a)"}, {"params", json::array()}});
  f.open("nivora-src-ds_b2.db");
  // The log must be there beforehand, or its absence after the removal would prove nothing.
  ASSERT_TRUE(std::filesystem::exists(f.tmp / "data/nivora-src-ds_a1.db-wal"));
  EXPECT_EQ(f.ok("remove_replica", {{"sourceId", "ds_a1"}}), json());
  for (const char* name : {"nivora-src-ds_a1.db", "nivora-src-ds_a1.db-wal", "nivora-src-ds_a1.db-shm"}) {
    EXPECT_FALSE(std::filesystem::exists(f.tmp / "data" / name)) << name;
  }
  // The second replica is open as well and must survive: only the files of the named source go.
  EXPECT_TRUE(std::filesystem::exists(f.tmp / "data/nivora-src-ds_b2.db"));
  // Removing again finds nothing to remove.
  EXPECT_EQ(f.ok("remove_replica", {{"sourceId", "ds_a1"}}), json());
}

// The id names the file: anything but a replica's id is refused before any file is touched.
TEST(Plugin, RemovesNoFileForAnIdThatIsNotAReplicas) {
  PluginFixture f;
  f.open("nivora.db");
  f.open("nivora-src-ds_a1.db");
  // The ids mix a wrong prefix, an empty tail, upper case, path steps, a file suffix and a
  // trailing newline. The id becomes part of a file name, so each has to be refused as a whole.
  for (const char* id : {"local", "", "ds_", "ds_A1", "ds_a1/../x", "../nivora", "ds_a1.db", "ds_12345678901234",
                         "online/../../x", "ds_a1\n"}) {
    SCOPED_TRACE(id);
    const Reply reply = f.call("remove_replica", {{"sourceId", id}});
    ASSERT_TRUE(std::holds_alternative<DbError>(reply));
    EXPECT_EQ(std::get<DbError>(reply).code, ErrorCode::invalid_argument);
  }
  // Both databases are still there, including the replica whose id several of the bad ones begin
  // with.
  EXPECT_TRUE(std::filesystem::exists(f.tmp / "data/nivora.db"));
  EXPECT_TRUE(std::filesystem::exists(f.tmp / "data/nivora-src-ds_a1.db"));
}

TEST(Plugin, JournalCommandsCreateTheDataRootAndRoundTrip) {
  PluginFixture f;
  const json entry = {{"id", "e1"},       {"sourceId", "local"}, {"entity", "task"},
                      {"entityId", "t1"}, {"field", "title"},    {"value", "x"}};
  // Reading before the data root exists gives an empty list, not an error.
  EXPECT_EQ(f.ok("journal_read"), json::array());
  EXPECT_EQ(f.ok("journal_append", {{"entry", entry}}), json());
  EXPECT_TRUE(std::filesystem::exists(f.tmp / "data/failed-writes.jsonl"));
  EXPECT_EQ(f.ok("journal_read"), json::array({entry}));
  // The answer is 0 once the only entry has been removed.
  EXPECT_EQ(f.ok("journal_compact", {{"removeIds", {"e1"}}}), 0);
}

TEST(Plugin, JournalAppendReportsADataRootThatCannotBeCreated) {
  PluginFixture f;
  // Set-up has already succeeded, since it creates nothing, so the blocked folder is first noticed
  // by the append. The temporary stream closes at the end of this statement, leaving a plain file
  // in the way.
  std::ofstream(f.tmp / "data") << "a file where the data root should be";
  Reply reply = f.call("journal_append", {{"entry", {{"id", "e1"}}}});
  ASSERT_TRUE(std::holds_alternative<DbError>(reply));
  EXPECT_EQ(std::get<DbError>(reply).code, ErrorCode::io_error);
}

// A part that cannot be read must not leave a batch that commits without it.
TEST(Plugin, AMalformedPartDropsItsStagedBatch) {
  PluginFixture f;
  const std::string db = f.open();
  const std::string id = f.ok("batch_begin", {{"db", db}, {"mode", "atomic"}})["batchId"];
  // This part is valid, so without the drop the commit below would succeed and create the table
  // with the second part missing.
  f.ok("batch_part", {{"batchId", id}, {"statements", {{{"sql", "CREATE TABLE t(a)"}}}}});
  EXPECT_TRUE(std::holds_alternative<Refusal>(
      f.call("batch_part", {{"batchId", id}, {"statements", {{{"params", json::array()}}}}})));
  Reply commit = f.call("batch_commit", {{"batchId", id}});
  ASSERT_TRUE(std::holds_alternative<DbError>(commit));
  EXPECT_EQ(std::get<DbError>(commit).message, "unknown batch");
}

TEST(Plugin, TurnsAnEscapedFailureIntoPanicked) {
  ::testing::internal::CaptureStderr();
  // "boom" must appear neither in the log line nor in the reply, which name only the command.
  Reply reply =
      run_operation("batch", true, []() -> DbResult<JsonText> { throw std::runtime_error("boom"); });
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[nivora-db] batch failed: internal\n");
  ASSERT_TRUE(std::holds_alternative<DbError>(reply));
  EXPECT_EQ(std::get<DbError>(reply).message, "batch panicked");
}

TEST(Plugin, AnswersDidNotFinishWhenThePoolDropsTheTask) {
  PluginFixture f;
  // Destroys the task without running it. That releases the only promise, and the waiting call
  // gets an error instead of blocking for ever.
  const Spawn dropping = [](std::function<void()>) {};
  Reply reply = call_blocking(dropping, *f.state, "journal_read", json::object());
  ASSERT_TRUE(std::holds_alternative<DbError>(reply));
  EXPECT_EQ(std::get<DbError>(reply).message, "journal_read did not finish");

  // Detaching is enough because call_blocking() waits for the answer, so the fixture's state
  // outlives the command's work on it.
  const Spawn threaded = [](std::function<void()> task) { std::thread(std::move(task)).detach(); };
  Reply ok = call_blocking(threaded, *f.state, "journal_read", json::object());
  EXPECT_EQ(testing::result_json(ok), json::array());
}

TEST(PluginSetup, FailsOnARelativeDataRootOrMissingFolders) {
  const DbPlugin plugin = init_db_plugin(true);
  EXPECT_EQ(plugin.name, "nivora-db");
  // The absolute folders here are never created or read; set-up only looks at the paths.
  auto relative = plugin.setup(SetupEnv{"data", "/config", "/tmp"});
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error(), "invalid_argument: the data root must be absolute");
  EXPECT_FALSE(plugin.setup(SetupEnv{std::nullopt, "/config", "/tmp"}));
  EXPECT_FALSE(plugin.setup(SetupEnv{"/data", std::nullopt, "/tmp"}));
}

TEST(PluginSetup, TouchesNoFileAndSetsRetentionFromTheFlag) {
  TempDir tmp;
  // Both values are tried, so a flag that was ignored or fixed would fail one of the rounds.
  for (bool retain : {true, false}) {
    auto state = init_db_plugin(retain).setup(SetupEnv{tmp / "data", tmp / "cfg", tmp.path()});
    ASSERT_TRUE(state);
    EXPECT_EQ(state.value()->journal.retaining(), retain);
    EXPECT_EQ(state.value()->v1_root, tmp / "cfg" / std::string(kLegacyAppId));
  }
  // Checked after both rounds: building the state twice has still not created the data root.
  EXPECT_FALSE(std::filesystem::exists(tmp / "data"));
}

TEST(PoisonMutex, RefusesEveryTakerAfterAHolderFailed) {
  PoisonMutex mu;
  try {
    // The guard is destroyed while the exception unwinds the stack, and that is what marks the
    // mutex as poisoned.
    auto guard = mu.lock();
    ASSERT_TRUE(guard);
    throw std::runtime_error("holder failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_TRUE(mu.poisoned());
  // A poisoned mutex hands back an empty result instead of a guard, so callers must check before
  // they rely on holding it.
  EXPECT_FALSE(mu.lock().has_value());
  EXPECT_FALSE(mu.lock().has_value()) << "the mark stays";
  EXPECT_EQ(poisoned_lock().text(), "internal: a lock was poisoned");
}

TEST(PoisonMutex, StaysCleanWhenTheHolderReturnsNormally) {
  PoisonMutex mu;
  { auto guard = mu.lock(); }
  try {
    // Thrown with no guard held. By the time the handler takes the lock the exception is caught
    // and unwinding is over, so releasing it there must count as a normal return.
    throw std::runtime_error("not while held");
  } catch (const std::runtime_error&) {
    auto guard = mu.lock();  // taken and released during a catch, not by unwinding
  }
  EXPECT_FALSE(mu.poisoned());
}

}  // namespace
}  // namespace nivora_db
