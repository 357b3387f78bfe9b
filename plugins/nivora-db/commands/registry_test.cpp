/*
 * Checks which files may be opened and how the registry shares, refuses and closes connections.
 * The first two tests give resolve_open_path fixed paths and compare the resulting text or error.
 * The others work on real files through DbFixture, which supplies a registry, a temporary folder
 * and an already open nivora.db whose handle is f.db. That first open counts as one use, so tests
 * that need the file closed or in the other mode must release it first.
 */
#include "plugins/nivora-db/commands/registry.hpp"

#include <fstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "plugins/nivora-db/commands/db_fixture_for_tests.hpp"

namespace nivora_db {
namespace {

using testing::DbFixture;

// The name stays unset, so the request carries exactly one of the two forms, as resolve_open_path
// demands.
OpenRequest by_path(std::string path, bool read_only = false) {
  return OpenRequest{std::nullopt, std::move(path), read_only};
}

// Paths are resolved as text under the data root; only read-only import copies may sit
// in the temporary folder, and nothing may touch the 1.x folder.
TEST(ResolveOpenPath, KeepsOpensInsideTheDataRoot) {
  const DataRoot root = DataRoot::make("/data/root").value();
  // Each case sets either path or message, and the loop chooses its checks by whether path is
  // null.
  struct Case {
    const char* label;
    OpenRequest request;
    const char* path;  // nullptr: refused
    const char* message;
  } cases[] = {
      {"name", {"nivora.db", std::nullopt, false}, "/data/root/nivora.db", nullptr},
      {"both", {"a.db", "/data/root/a.db", false}, nullptr, "open: exactly one of name and path"},
      {"neither",
       {std::nullopt, std::nullopt, false},
       nullptr,
       "open: exactly one of name and path"},
      {"name with folder",
       {"a/b.db", std::nullopt, false},
       nullptr,
       "a bare file name is required"},
      {"doubled separators", by_path("/data//root/./sub//x.db"), "/data/root/sub/x.db", nullptr},
      {"root itself", by_path("/data/root"), nullptr, "open: the path is outside the data root"},
      {"outside", by_path("/etc/x.db"), nullptr, "open: the path is outside the data root"},
      {"legacy folder", by_path("/data/root/COM.nivora.tasks/x.db", true), nullptr,
       "PD-969: the Nivora 1.x folder is never opened or written"},
      {"import copy read-only", by_path("/tmp/nivora2-import-abc/store.db", true),
       "/tmp/nivora2-import-abc/store.db", nullptr},
      {"bare import prefix", by_path("/tmp/nivora2-import-/s.db", true),
       "/tmp/nivora2-import-/s.db", nullptr},
      {"import copy read-write", by_path("/tmp/nivora2-import-abc/store.db"), nullptr,
       "open: the path is outside the data root"},
      {"other temp folder", by_path("/tmp/other/store.db", true), nullptr,
       "open: the path is outside the data root"},
      {"upper-case suffix", {"NIVORA.DB", std::nullopt, false}, "/data/root/NIVORA.DB", nullptr},
  };
  for (const Case& c : cases) {
    // The label appears in any failure below, which would otherwise not tell which case it came
    // from.
    SCOPED_TRACE(c.label);
    auto r = resolve_open_path(root, "/tmp", c.request);
    if (c.path != nullptr) {
      // ASSERT ends the test here, because value() is only meaningful on success; the cases after
      // a failing one are then not run.
      ASSERT_TRUE(r) << r.error().text();
      EXPECT_EQ(r.value().native(), c.path);
    } else {
      ASSERT_FALSE(r);
      EXPECT_EQ(r.error().message, c.message);
    }
  }
}

// Opened as a database, a side file would get SQLite pages written into it and ruin the
// store or the journal it belongs to.
TEST(ResolveOpenPath, RefusesEveryNameThatIsNotADatabase) {
  const DataRoot root = DataRoot::make("/data/root").value();
  // The list covers SQLite's side files, the journal and its lock, a name without a suffix, the
  // bare suffix, ".db" in the middle of a name, and another database suffix.
  const std::string names[] = {
      "nivora.db-wal",
      "nivora.db-shm",
      "nivora.db-journal",
      "failed-writes.jsonl",
      "failed-writes.jsonl.lock",
      "attachments",
      ".db",
      "nivora.db.tmp",
      "nivora.sqlite",
  };
  for (const std::string& name : names) {
    // Every name is tried in three forms: bare, as a path in the root, and as a read-only import
    // copy. The locations are all allowed ones, so only the name itself can cause the refusal.
    for (const OpenRequest& request :
         {OpenRequest{name, std::nullopt, false}, by_path("/data/root/" + name, false),
          by_path("/tmp/nivora2-import-1/" + name, true)}) {
      SCOPED_TRACE(name + (request.name ? " by name" : " by path"));
      auto r = resolve_open_path(root, "/tmp", request);
      ASSERT_FALSE(r);
      // The code tells the two refusals apart: a bad location would give outside_scope instead.
      EXPECT_EQ(r.error().code, ErrorCode::invalid_argument);
      EXPECT_EQ(r.error().message,
                "open: only a database file (a name ending in .db) can be opened");
    }
  }
}

TEST(Registry, SharesOneConnectionPerFileAndClosesOnTheLastClose) {
  DbFixture f;
  // This is the second use of the entry, after the fixture's own open; the doubled path below
  // makes the third.
  const OpenResult again = f.open_name("nivora.db");
  EXPECT_EQ(again.db, f.db);
  EXPECT_EQ(again.path, f.db);
  // Both forms of the path reach the same entry.
  auto doubled = f.registry.open(f.root, f.tmp.path(), by_path((f.tmp / "data//nivora.db")));
  ASSERT_TRUE(doubled);
  EXPECT_EQ(doubled.value().db, f.db);

  // Two of the three uses are released, and the handle must survive both.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(f.registry.close(f.db));
    EXPECT_TRUE(f.registry.lookup(f.db)) << "closed too early";
  }
  // The third close brings the count to zero and removes the entry, so the next call no longer
  // finds the handle.
  ASSERT_TRUE(f.registry.close(f.db));
  auto gone = f.registry.execute(f.db, "SELECT 1", nlohmann::json::array());
  ASSERT_FALSE(gone);
  EXPECT_EQ(gone.error().code, ErrorCode::unavailable);
  EXPECT_EQ(gone.error().message, "the database is not open");
  EXPECT_FALSE(gone.error().statement_index.has_value());
  EXPECT_TRUE(f.registry.close("never-opened")) << "closing an unknown handle is not a failure";
}

TEST(Registry, RefusesTheOtherModeAndKeepsTheOpenEntryWorking) {
  DbFixture f;
  // The fixture holds the file read-write, so a read-only request conflicts with the entry.
  auto ro = f.registry.open(f.root, f.tmp.path(), OpenRequest{"nivora.db", std::nullopt, true});
  ASSERT_FALSE(ro);
  EXPECT_EQ(ro.error().code, ErrorCode::invalid_argument);
  EXPECT_EQ(ro.error().message, "open: the file is already open in the other mode");
  // A successful write shows that the refused open did not switch the entry to read-only.
  f.run("INSERT INTO t(v) VALUES ('still works')");
  EXPECT_EQ(f.count(), 1);
}

TEST(Registry, ReadOnlyOpenOfAMissingFileFailsAndCreatesNothing) {
  DbFixture f;
  auto r = f.registry.open(f.root, f.tmp.path(), OpenRequest{"missing.db", std::nullopt, true});
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ErrorCode::unavailable);
  // 14 is SQLite's SQLITE_CANTOPEN; a read-only open does not create a missing file.
  EXPECT_EQ(r.error().sqlite_code, 14);
  EXPECT_FALSE(std::filesystem::exists(f.tmp / "data/missing.db"));
}

TEST(Registry, ReadOnlyHandleRefusesWrites) {
  DbFixture f;
  // The fixture's use is the only one, so this close removes the entry. Without it the read-only
  // open would be refused as the other mode.
  ASSERT_TRUE(f.registry.close(f.db));
  const OpenResult ro = f.open_name("nivora.db", true);
  auto r = f.registry.execute(ro.db, "INSERT INTO t(v) VALUES ('x')", nlohmann::json::array());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ErrorCode::read_only);
}

// A directory where the database file or its folder should be is an error, never a crash.
TEST(Registry, ReportsADirectoryOrFileWhereTheDatabaseShouldBe) {
  DbFixture f;
  // The folder's name ends in .db, so it passes the name check and the failure comes from opening
  // it.
  std::filesystem::create_directories(f.tmp / "data/folder.db");
  auto dir = f.registry.open(f.root, f.tmp.path(), OpenRequest{"folder.db", std::nullopt, false});
  ASSERT_FALSE(dir);
  EXPECT_EQ(dir.error().code, ErrorCode::unavailable);

  // A plain file stands where the parent folder of x.db should be, so creating that folder must
  // fail.
  std::ofstream(f.tmp / "data/plain") << "x";
  auto parent = f.registry.open(f.root, f.tmp.path(), by_path(f.tmp / "data/plain/x.db"));
  ASSERT_FALSE(parent);
  EXPECT_EQ(parent.error().code, ErrorCode::io_error);
  // rfind with position 0 tests for a prefix only; the system's own error text after it is left
  // open.
  EXPECT_EQ(parent.error().message.rfind("create the database folder: ", 0), 0u);
  EXPECT_TRUE(f.registry.lookup(f.db)) << "a failed open leaves the registry as it was";
}

// A holder that failed while holding a connection's lock leaves it marked for good.
TEST(Registry, RefusesEveryCallOnAConnectionWhoseLockWasPoisoned) {
  DbFixture f;
  try {
    // The exception destroys the guard while unwinding, which is what marks the lock. The Lookup
    // is a temporary that is gone by then, but the registry's reference keeps the connection and
    // its mutex alive.
    auto guard = f.registry.lookup(f.db).value().conn->mu().lock();
    throw std::runtime_error("failed while holding the lock");
  } catch (const std::runtime_error&) {
  }
  // The second round shows that a refused call does not clear the mark.
  for (int i = 0; i < 2; ++i) {
    auto r = f.registry.batch(f.db, BatchMode::atomic, {testing::stmt("SELECT 1")});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().text(), "internal: a lock was poisoned");
  }
  // The mark belongs to one connection's lock, not to the registry, so another file can still be
  // opened and used.
  auto other = f.open_name("other.db");
  EXPECT_TRUE(f.registry.execute(other.db, "SELECT 1", nlohmann::json::array()))
      << "other databases keep working";
}

TEST(Registry, OpensWithForeignKeysOnWalAndFullSync) {
  DbFixture f;
  // SQLite keeps foreign_keys per connection and normally has it off, so it has to be switched on
  // at each open.
  EXPECT_EQ(f.rows("PRAGMA foreign_keys")[0]["foreign_keys"], 1);
  EXPECT_EQ(f.rows("PRAGMA journal_mode")[0]["journal_mode"], "wal");
  EXPECT_EQ(f.rows("PRAGMA synchronous")[0]["synchronous"], 2) << "FULL";
}

// Other local users must not read tasks: the folder SQLite writes into is 0700 and the
// store with its -wal and -shm files 0600.
TEST(Registry, CreatesThePrivateFolderAndFiles) {
  DbFixture f;
  using std::filesystem::perms;
  const auto mode_of = [](const std::filesystem::path& p) {
    // The mask keeps the nine read, write and execute bits and drops set-id and sticky bits from
    // the comparison.
    return std::filesystem::status(p).permissions() & perms::all;
  };
  EXPECT_EQ(mode_of(f.tmp / "data"), perms::owner_all);
  // The -wal and -shm files are there to inspect because the fixture's connection is still open;
  // SQLite normally removes them on the last close.
  for (const char* file : {"data/nivora.db", "data/nivora.db-wal", "data/nivora.db-shm"}) {
    SCOPED_TRACE(file);
    EXPECT_EQ(mode_of(f.tmp / file), perms::owner_read | perms::owner_write);
  }
}

}  // namespace
}  // namespace nivora_db
