/*
 * Drives the 1.x import commands by name through dispatch, against a plugin set up in its own
 * temporary directory. Tests place files there, call commands and check the reply and, where files
 * are copied or removed, the disk as well. The main path depends on its order: the store is
 * copied, the copy is opened read-only with the ordinary open command, queried and closed, and
 * only then is its folder removed. The other tests cover what must be refused or listed as
 * missing.
 */
#include "plugins/nivora-db/v1_commands.hpp"

#include <sqlite3.h>
#include <sys/stat.h>

#include <fstream>

#include <gtest/gtest.h>

#include "plugins/nivora-db/plugin.hpp"
#include "plugins/nivora-db/reply_for_tests.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace nivora_db {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::TempDir;

struct V1Plugin {
  TempDir tmp;
  std::unique_ptr<DbState> state;

  // The temp directory is made before setup is given its path. EXPECT is used because gtest's
  // ASSERT macros return from the function, which a constructor does not allow.
  V1Plugin() {
    fs::create_directories(tmp / "temp");
    auto r = init_db_plugin(false).setup(SetupEnv{tmp / "data", tmp / "config", tmp / "temp"});
    EXPECT_TRUE(r) << r.error();
    state = std::move(r).value();
  }

  Reply call(const std::string& command, const json& args = json::object()) {
    // dispatch answers nothing for an unknown command; turning that into a Refusal lets callers
    // handle one Reply type.
    return dispatch(*state, command, args).value_or(Reply(Refusal{"not a command"}));
  }

  json ok(const std::string& command, const json& args = json::object()) {
    Reply reply = call(command, args);
    // ADD_FAILURE records the error text but does not stop the test, so the caller still gets a
    // JSON value back.
    if (auto* error = std::get_if<DbError>(&reply)) ADD_FAILURE() << command << ": " << error->text();
    return testing::is_result(reply) ? testing::result_json(reply) : json();
  }

  void make_v1_store() {
    const fs::path dir = state->v1_root;
    fs::create_directories(dir);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir / "nivora.db").c_str(), &db), SQLITE_OK);
    // No journal mode is chosen, so SQLite keeps its default rollback journal and leaves no WAL
    // file; the copy test therefore expects walCopied to be false.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TABLE schema_meta (id INTEGER PRIMARY KEY, version INTEGER);"
                           "INSERT INTO schema_meta VALUES (1, 19);",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
  }
};

// The web side's whole road through the host: probe, copy, read the copy, remove it.
TEST(V1Commands, CopyOpenedReadOnlyThenRemoved) {
  V1Plugin p;
  EXPECT_EQ(p.ok("probe_v1_store"), json(nullptr));
  auto missing = p.call("copy_file");
  ASSERT_TRUE(std::holds_alternative<DbError>(missing));
  EXPECT_EQ(std::get<DbError>(missing).code, ErrorCode::v1_not_found);

  p.make_v1_store();
  const json store = p.ok("probe_v1_store");
  EXPECT_EQ(store["path"], (p.state->v1_root / "nivora.db").native());
  const json copy = p.ok("copy_file");
  EXPECT_EQ(copy["attempts"], 2);
  EXPECT_EQ(copy["walCopied"], false);
  const json opened = p.ok("open", {{"path", copy["dbPath"]}, {"readOnly", true}});
  const json meta = p.ok("select", {{"db", opened["db"]},
                                    {"sql", "SELECT version FROM schema_meta WHERE id = 1"},
                                    {"params", json::array()}});
  EXPECT_EQ(meta, json::parse(R"([{"version":19}])"));
  // The handle is closed before remove_temp deletes the folder that holds the opened database.
  p.ok("close", {{"db", opened["db"]}});
  EXPECT_EQ(p.ok("remove_temp", {{"tempDir", copy["tempDir"]}}), json(nullptr));
  EXPECT_FALSE(fs::exists(copy["tempDir"].get<std::string>()));
}

// A folder named like an import folder but not made by this process is not opened.
TEST(V1Commands, RefusesToOpenACopyItDidNotMake) {
  V1Plugin p;
  // This folder lies in the very temp directory given to setup, so neither its place nor its name
  // is enough to have it opened.
  const fs::path foreign = p.tmp / "temp/nivora2-import-1";
  fs::create_directories(foreign);
  std::ofstream(foreign / "nivora.db") << "";
  auto reply = p.call("open", {{"path", (foreign / "nivora.db").native()}, {"readOnly", true}});
  ASSERT_TRUE(std::holds_alternative<DbError>(reply));
  EXPECT_EQ(std::get<DbError>(reply).code, ErrorCode::outside_scope);
}

TEST(V1Commands, AttachmentNamesMustBeBare) {
  V1Plugin p;
  // One name with a path in it refuses the call, although the first name is bare. That first name
  // alone is accepted below and, with no old attachments folder, comes back as missing.
  auto reply = p.call("copy_v1_attachments", {{"names", {"a1-x.txt", "../a2-y.txt"}}});
  ASSERT_TRUE(std::holds_alternative<DbError>(reply));
  EXPECT_EQ(std::get<DbError>(reply).code, ErrorCode::invalid_argument);
  EXPECT_EQ(std::get<DbError>(reply).message, "a bare file name is required");
  const json none = p.ok("copy_v1_attachments", {{"names", {"a1-x.txt"}}});
  EXPECT_EQ(none, json::parse(R"({"copied":[],"missing":["a1-x.txt"]})"));
}

// A link in the old attachments folder once brought its target (any file the user can
// read) into the data folder; links are now listed missing, like a FIFO or a folder.
TEST(V1Commands, AttachmentsCopyOnlyFilesNeverWhatALinkPointsTo) {
  V1Plugin p;
  const fs::path old = p.state->v1_root / "attachments";
  fs::create_directories(old);
  std::ofstream(old / "a1-kept.txt") << "kept";
  std::ofstream(p.tmp / "outside.txt") << "not an attachment";
  fs::create_symlink(p.tmp / "outside.txt", old / "a2-link.txt");
  fs::create_directory_symlink(p.tmp.path(), old / "a3-folder-link");
  // Opening a FIFO for reading normally blocks until a writer appears, so a copy that just opened
  // each name could hang here.
  ASSERT_EQ(::mkfifo((old / "a4-fifo").c_str(), 0600), 0);
  const json copied = p.ok("copy_v1_attachments",
                           {{"names", {"a1-kept.txt", "a2-link.txt", "a3-folder-link", "a4-fifo"}}});
  EXPECT_EQ(copied, json::parse(R"({"copied":["a1-kept.txt"],
                                    "missing":["a2-link.txt","a3-folder-link","a4-fifo"]})"));
  const fs::path attachments = p.state->root.attachments_dir();
  std::vector<std::string> names;
  // Lists the folder itself, so a file that was copied yet reported missing would also fail the
  // test.
  for (const auto& item : fs::directory_iterator(attachments)) names.push_back(item.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"a1-kept.txt"});
}

}  // namespace
}  // namespace nivora_db
