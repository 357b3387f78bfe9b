/*
 * Runs the 1.x import against real SQLite stores and real files in temporary folders. The copy
 * tests build a store in WAL mode, call copy_stable and then open the result to read its rows,
 * using the pass hook to change the source at a chosen moment. The removal tests put foreign
 * folders and links where import folders are expected, and the attachment tests check which files
 * arrive and what they replace. Helpers report SQLite trouble as a test failure without stopping
 * the test, and each test works in a TempDir of its own, so none depends on another.
 */
#include "plugins/nivora-db/v1/v1.hpp"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"
#include "plugins/nivora-db/v1/file_copy.hpp"

namespace nivora_db::v1 {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// A fixed time makes the folder name predictable: the first import folder is
// "nivora2-import-1700000000000".
constexpr std::int64_t kNow = 1700000000000;

struct DbClose {
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbClose>;

// The handle is wrapped before the result is checked, because SQLite usually hands one out even
// when the open fails, and it has to be closed too.
Db open_db(const fs::path& path, int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  Db db(raw);
  if (rc != SQLITE_OK) ADD_FAILURE() << "open " << path << ": " << sqlite3_errmsg(raw);
  return db;
}

void exec(sqlite3* db, const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (error ? error : "");
  }
  // SQLite allocates the message, so it must free it; with no error the pointer is null and the
  // call does nothing.
  sqlite3_free(error);
}

// First column of the first row. No row at all gives an "<error: ...>" text, so a comparison fails
// with a readable reason instead of matching an empty string.
std::string one_text(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  std::string out = "<error>";
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK &&
      sqlite3_step(stmt) == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(stmt, 0);
    // Copied before the finalize below, which ends the life of SQLite's text. NULL reads as an
    // empty string.
    out = text ? reinterpret_cast<const char*>(text) : "";
  } else {
    out = std::string("<error: ") + sqlite3_errmsg(db) + ">";
  }
  sqlite3_finalize(stmt);
  return out;
}

// Looks at the name itself, so a link in place of a file would show its own mode and not its
// target's.
mode_t mode_of(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// Sorted, since a folder lists its entries in no fixed order. A folder that cannot be read gives
// an empty list, the same as an empty folder.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// Truncates an existing file. The stream is a temporary, so the text is flushed and the file
// closed by the end of the statement.
void write_text(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

std::string read_text(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A 1.x folder with a store in WAL mode. `live` keeps a connection open with automatic
// checkpoints off, so the newest rows are only in "nivora.db-wal".
struct V1Folder {
  // Member order matters: `root` and `temp` are built from `tmp`, and `live`, declared last, is
  // closed before `tmp` deletes the files under it.
  TempDir tmp;
  fs::path root = tmp / "config/com.nivora.tasks";
  fs::path temp = tmp / "temp";
  Db live;

  explicit V1Folder(bool with_wal) {
    fs::create_directories(root);
    fs::create_directories(temp);
    live = open_db(root / "nivora.db");
    exec(live.get(),
         "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0;"
         "CREATE TABLE schema_meta (id INTEGER PRIMARY KEY, version INTEGER);"
         "INSERT INTO schema_meta VALUES (1, 19);"
         "CREATE TABLE tasks (id TEXT PRIMARY KEY, title TEXT);");
    // Moves the schema into the store file and empties the log, so the insert that follows is all
    // the log holds.
    exec(live.get(), "PRAGMA wal_checkpoint(TRUNCATE)");
    if (with_wal) {
      exec(live.get(), "INSERT INTO tasks VALUES ('t1', 'only in the log')");
    } else {
      exec(live.get(), "INSERT INTO tasks VALUES ('t1', 'in the store')");
      live.reset();  // the last close checkpoints and deletes the -wal
    }
  }

  // Adds a row through a second connection. While `live` is open this is not the last close, so
  // the row stays in the log and changes the log's digest, not the store's. The checkpoint setting
  // belongs to a connection and has to be repeated here.
  void write(const std::string& title) {
    Db db = open_db(root / "nivora.db");
    exec(db.get(),
         "PRAGMA wal_autocheckpoint = 0; INSERT INTO tasks (id, title) VALUES "
         "(lower(hex(randomblob(8))), '" +
             title + "')");
  }
};

TEST(V1Probe, FindsOnlyARegularStoreFile) {
  TempDir tmp;
  EXPECT_FALSE(probe(tmp / "absent"));
  // A folder that bears the store's name is not a store.
  fs::create_directories(tmp / "folder/nivora.db");
  EXPECT_FALSE(probe(tmp / "folder"));
  fs::create_directories(tmp / "file");
  write_text(tmp / "file/nivora.db", "12345");
  const auto found = probe(tmp / "file");
  ASSERT_TRUE(found);
  EXPECT_EQ(found->path, tmp / "file/nivora.db");
  EXPECT_EQ(found->size_bytes, 5U);
  EXPECT_GT(found->modified_at, 0);
  EXPECT_EQ(resolve_v1_root("/home/u/.config"), fs::path("/home/u/.config/com.nivora.tasks"));
}

// The copy must carry what only the write-ahead log holds, and must not keep a log that
// the store no longer has.
TEST(V1Copy, CopiesTheStoreWithItsLogAndReadsBackTheRows) {
  // Both cases end with one row in `tasks`; the title tells whether it had to come out of the log
  // or was already in the store file.
  struct Case {
    const char* label;
    bool with_wal;
    const char* title;
  } cases[] = {{"with -wal", true, "only in the log"}, {"without -wal", false, "in the store"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    V1Folder v1(c.with_wal);
    // Checks the fixture first: if the log were absent in the first case, the test would pass
    // without copying one.
    ASSERT_EQ(fs::exists(v1.root / "nivora.db-wal"), c.with_wal);
    ImportFolders folders(v1.temp);
    auto copy = copy_stable(v1.root, folders, kNow);
    ASSERT_TRUE(copy) << copy.error().text();
    // Nothing writes during the copy, so the second pass already agrees with the first.
    EXPECT_EQ(copy.value().attempts, 2);
    EXPECT_EQ(copy.value().wal_copied, c.with_wal);
    EXPECT_EQ(copy.value().temp_dir, v1.temp / "nivora2-import-1700000000000");
    EXPECT_EQ(copy.value().db_path, copy.value().temp_dir / "nivora.db");
    Db db = open_db(copy.value().db_path, SQLITE_OPEN_READONLY);
    EXPECT_EQ(one_text(db.get(), "PRAGMA quick_check"), "ok");
    EXPECT_EQ(one_text(db.get(), "SELECT title FROM tasks"), c.title);
    EXPECT_EQ(one_text(db.get(), "SELECT version FROM schema_meta WHERE id = 1"), "19");
  }
}

// Umask 0: the modes come from the code, not from the environment.
TEST(V1Copy, MakesThePrivateFolderAndFilesWhateverTheUmask) {
  V1Folder v1(true);
  ImportFolders folders(v1.temp);
  // With a umask of 0 the kernel takes no bits off, so a mode that is too wide in the code shows
  // up here. The old value is put back before the first ASSERT, which could leave the test early.
  const mode_t old = ::umask(0);
  auto copy = copy_stable(v1.root, folders, kNow);
  ::umask(old);
  ASSERT_TRUE(copy) << copy.error().text();
  EXPECT_EQ(mode_of(copy.value().temp_dir), 0700U);
  EXPECT_EQ(mode_of(copy.value().db_path), 0600U);
  EXPECT_EQ(mode_of(copy.value().temp_dir / "nivora.db-wal"), 0600U);
}

TEST(V1Copy, TakesTheNextNameWhenAnythingHasTheFirst) {
  V1Folder v1(false);
  const fs::path base = v1.temp / "nivora2-import-1700000000000";
  // A file, a dangling link and a folder take the first three names, so the plain name, "-1" and
  // "-2" are passed over and "-3" is made.
  write_text(base, "a file");
  fs::create_directory_symlink(v1.tmp / "nowhere", base.native() + "-1");
  fs::create_directory(base.native() + "-2");
  ImportFolders folders(v1.temp);
  auto copy = copy_stable(v1.root, folders, kNow);
  ASSERT_TRUE(copy) << copy.error().text();
  EXPECT_EQ(copy.value().temp_dir.native(), base.native() + "-3");
  // Following the dangling link would have created its target.
  EXPECT_FALSE(fs::exists(v1.tmp / "nowhere"));
}

// A test seam writes to the 1.x store after given passes: one write is outlasted by a
// third pass, writes after every pass end as unstable with no folder left behind.
TEST(V1Copy, AcceptsTwoAgreeingPassesOutOfThree) {
  // With a write after pass 1 the digests run A, B, B, and pass 3 is accepted. With writes after
  // passes 1 and 2 they run A, B, C, and no neighbours agree. A write after pass 3 changes
  // nothing, since no pass follows it.
  struct Case {
    const char* label;
    std::vector<int> write_after;
    int attempts;  // 0: unstable
  } cases[] = {
      {"quiet", {}, 2},
      {"a write after the first pass", {1}, 3},
      {"a write after every pass", {1, 2, 3}, 0},
      {"writes after the first two", {1, 2}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    V1Folder v1(true);
    ImportFolders folders(v1.temp);
    // Holds the number of the last pass the hook saw, which shows that an unstable copy used all
    // three.
    int passes = 0;
    auto copy = copy_stable(v1.root, folders, kNow, [&](int pass) {
      passes = pass;
      if (std::find(c.write_after.begin(), c.write_after.end(), pass) != c.write_after.end()) {
        v1.write("pass " + std::to_string(pass));
      }
    });
    if (c.attempts == 0) {
      ASSERT_FALSE(copy);
      EXPECT_EQ(copy.error().code, ErrorCode::v1_copy_unstable);
      EXPECT_EQ(copy.error().message, "Nivora 1.x kept writing during the copy");
      EXPECT_EQ(passes, 3);
      // The failed copy has removed its import folder together with the copies in it.
      EXPECT_TRUE(names_in(v1.temp).empty());
    } else {
      ASSERT_TRUE(copy) << copy.error().text();
      EXPECT_EQ(copy.value().attempts, c.attempts);
    }
  }
}

// The 1.x program checkpointed and dropped its log between passes: the log of the first
// pass must not stay beside the later store copies.
TEST(V1Copy, DropsAStaleLogCopy) {
  V1Folder v1(true);
  ImportFolders folders(v1.temp);
  auto copy = copy_stable(v1.root, folders, kNow, [&](int pass) {
    // Closing the last connection checkpoints the row into the store and deletes the log. Pass 1
    // has a log, passes 2 and 3 have none and agree, hence three attempts.
    if (pass == 1) v1.live.reset();
  });
  ASSERT_TRUE(copy) << copy.error().text();
  EXPECT_EQ(copy.value().attempts, 3);
  EXPECT_FALSE(copy.value().wal_copied);
  // The whole listing is compared, so a leftover "nivora.db-wal" from pass 1 would fail the test.
  EXPECT_EQ(names_in(copy.value().temp_dir), std::vector<std::string>{"nivora.db"});
  Db db = open_db(copy.value().db_path, SQLITE_OPEN_READONLY);
  // The row's title names where it began; by now it is read from the store file alone.
  EXPECT_EQ(one_text(db.get(), "SELECT title FROM tasks"), "only in the log");
}

TEST(V1Copy, AnswersNotFoundWithoutMakingAFolder) {
  TempDir tmp;
  // The temporary folder is the test's root itself, so any import folder made by mistake would be
  // listed below.
  ImportFolders folders(tmp.path());
  auto copy = copy_stable(tmp / "absent", folders, kNow);
  ASSERT_FALSE(copy);
  EXPECT_EQ(copy.error().code, ErrorCode::v1_not_found);
  EXPECT_EQ(copy.error().message, "no Nivora 1.x store");
  EXPECT_TRUE(names_in(tmp.path()).empty());
}

TEST(FileCopy, NeverWritesThroughALinkOrOverAFile) {
  TempDir tmp;
  write_text(tmp / "from", "new bytes");
  write_text(tmp / "victim", "kept");
  fs::create_symlink(tmp / "victim", tmp / "link");
  write_text(tmp / "there", "old");
  // The exclusive create fails for a link just as for a plain file, so both names give the same
  // error and neither the link's target nor the old file changes.
  for (const char* name : {"link", "there"}) {
    SCOPED_TRACE(name);
    auto r = copy_to_new_file(tmp / "from", tmp / name);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, ErrorCode::io_error);
    // Only the context is compared; the text after the colon comes from the system.
    EXPECT_EQ(r.error().message.rfind("write the import copy: ", 0), 0U) << r.error().message;
  }
  EXPECT_EQ(read_text(tmp / "victim"), "kept");
  EXPECT_EQ(read_text(tmp / "there"), "old");
}

struct Removal : ::testing::Test {
  // `temp` is built from `tmp` and so must be declared after it.
  TempDir tmp;
  fs::path temp = tmp / "temp";
  Removal() { fs::create_directories(temp); }
};

// Every refused path is tried while the made folder still exists, and the two foreign folders must
// survive. The real folder is removed last, to show that the refusals did not disturb its record.
TEST_F(Removal, RemovesOnlyFoldersItMade) {
  ImportFolders folders(temp);
  auto made = folders.make(kNow);
  ASSERT_TRUE(made);
  write_text(made.value() / "nivora.db", "x");
  fs::create_directory(temp / "nivora2-import-9");  // same name pattern, someone else's
  fs::create_directories(tmp / "elsewhere/nivora2-import-1");
  struct Case {
    const char* label;
    fs::path path;
  } refused[] = {
      {"outside the temporary folder", tmp / "elsewhere/nivora2-import-1"},
      {"without the trailing hyphen", temp / "nivora2-import"},
      {"not made here", temp / "nivora2-import-9"},
      {"relative", "temp/nivora2-import-1700000000000"},
      {"through ..", temp / "x/../nivora2-import-1700000000000"},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.label);
    auto r = remove_temp(folders, c.path);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, ErrorCode::outside_scope);
    EXPECT_EQ(r.error().message, "remove_temp: only %TEMP%/nivora2-import-* folders");
  }
  EXPECT_TRUE(fs::exists(temp / "nivora2-import-9"));
  EXPECT_TRUE(fs::exists(tmp / "elsewhere/nivora2-import-1"));
  ASSERT_TRUE(remove_temp(folders, made.value()));
  EXPECT_FALSE(fs::exists(made.value()));
  // Gone already counts as removed.
  EXPECT_TRUE(remove_temp(folders, made.value()));
  // This name was never made here, yet it has the right prefix and parent and nothing is there, so
  // it counts as removed.
  EXPECT_TRUE(remove_temp(folders, temp / "nivora2-import-404"));
}

// A made folder swapped for a link: neither removal nor a read-only open goes through.
TEST_F(Removal, NeverFollowsALinkPutInPlaceOfAFolder) {
  ImportFolders folders(temp);
  auto made = folders.make(kNow);
  ASSERT_TRUE(made);
  write_text(made.value() / "nivora.db", "x");
  // Accepted before the swap, so the refusal after it can only come from the link.
  EXPECT_TRUE(is_import_copy(folders, made.value() / "nivora.db"));
  fs::create_directories(tmp / "precious");
  write_text(tmp / "precious/nivora.db", "keep me");
  // Deleted behind the back of `folders`, which still has the path on record. Only the look at the
  // entry itself can now tell the link from the folder.
  fs::remove_all(made.value());
  fs::create_directory_symlink(tmp / "precious", made.value());
  EXPECT_FALSE(is_import_copy(folders, made.value() / "nivora.db"));
  auto r = remove_temp(folders, made.value());
  ASSERT_FALSE(r);
  EXPECT_EQ(r.error().code, ErrorCode::outside_scope);
  // Had the removal gone through the link, this file would be lost.
  EXPECT_EQ(read_text(tmp / "precious/nivora.db"), "keep me");
}

// The three answers separate the two conditions: a plain file in a held folder passes, a link in
// the same folder does not, and neither does a plain file in a folder with a fitting name that was
// not made here.
TEST_F(Removal, OpensOnlyCopiesInItsOwnFolders) {
  ImportFolders folders(temp);
  auto made = folders.make(kNow);
  ASSERT_TRUE(made);
  write_text(made.value() / "nivora.db", "x");
  write_text(tmp / "other.db", "y");
  fs::create_symlink(tmp / "other.db", made.value() / "linked.db");
  fs::create_directory(temp / "nivora2-import-9");
  write_text(temp / "nivora2-import-9/nivora.db", "z");
  EXPECT_TRUE(is_import_copy(folders, made.value() / "nivora.db"));
  EXPECT_FALSE(is_import_copy(folders, made.value() / "linked.db"));
  EXPECT_FALSE(is_import_copy(folders, temp / "nivora2-import-9/nivora.db"));
}

// One case file with the web side's twin, which filters names before sending them.
TEST(BareName, AgreesWithTheSharedCaseFile) {
  std::ifstream in(fs::path(NIVORA_SOURCE_DIR) / "web/backup/testing/bare-name-cases.json");
  const auto cases = nlohmann::json::parse(in);
  // Guards against a case file that was emptied or cut down, with which the loop would pass while
  // checking next to nothing.
  ASSERT_GT(cases.size(), 10U);
  for (const auto& c : cases) {
    // Each case is a pair: the name, then whether it is bare.
    EXPECT_EQ(is_bare_name(c[0].get<std::string>()), c[1].get<bool>()) << c[0];
  }
}

TEST(V1Copy, GivesUpAfterTheLastFreeName) {
  V1Folder v1(false);
  const std::string base = (v1.temp / "nivora2-import-1700000000000").native();
  write_text(base, "");
  // Together with the plain name this fills all 1000 candidates, from no suffix to "-999".
  for (int n = 1; n <= 999; ++n) write_text(base + "-" + std::to_string(n), "");
  ImportFolders folders(v1.temp);
  auto copy = copy_stable(v1.root, folders, kNow);
  ASSERT_FALSE(copy);
  EXPECT_EQ(copy.error().code, ErrorCode::io_error);
  EXPECT_EQ(copy.error().message, "no free import folder name");
  // Still the 1000 files from the setup: nothing was added and none was replaced.
  EXPECT_EQ(names_in(v1.temp).size(), 1000U);
}

// Two plain files and one folder in the 1.x attachments. The target folder is not created here, so
// a test can also see whether the call made it.
struct Attachments : ::testing::Test {
  TempDir tmp;
  fs::path root = tmp / "v1";
  fs::path to = tmp / "data/attachments";
  Attachments() {
    fs::create_directories(root / "attachments");
    write_text(root / "attachments/a1-one.txt", "one");
    write_text(root / "attachments/a2-two.txt", "two");
    fs::create_directories(root / "attachments/a3-folder");
  }
};

TEST_F(Attachments, CopiesWhatIsThereAndListsWhatIsNot) {
  // The order of the request is kept in both answers, and a missing name in the middle does not
  // stop the ones after it.
  auto r = copy_attachments(root, to, {"a1-one.txt", "a9-gone.txt", "a3-folder", "a2-two.txt"});
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(r.value().copied, (std::vector<std::string>{"a1-one.txt", "a2-two.txt"}));
  EXPECT_EQ(r.value().missing, (std::vector<std::string>{"a9-gone.txt", "a3-folder"}));
  EXPECT_EQ(read_text(to / "a1-one.txt"), "one");
  EXPECT_EQ(mode_of(to / "a1-one.txt"), 0600U);
  // The exact listing also shows that no hidden ".v1-import-" file stayed behind.
  EXPECT_EQ(names_in(to), (std::vector<std::string>{"a1-one.txt", "a2-two.txt"}));
}

// What is at the target name is replaced, never written through.
TEST_F(Attachments, ReplacesAFileOrLinkAtTheName) {
  fs::create_directories(to);
  write_text(tmp / "victim", "kept");
  // A link and an old file stand at the two target names; afterwards both must be plain files with
  // the new bytes, and the link's target must be untouched.
  fs::create_symlink(tmp / "victim", to / "a1-one.txt");
  write_text(to / "a2-two.txt", "old");
  auto r = copy_attachments(root, to, {"a1-one.txt", "a2-two.txt"});
  ASSERT_TRUE(r) << r.error().text();
  EXPECT_EQ(read_text(tmp / "victim"), "kept");
  EXPECT_FALSE(fs::is_symlink(to / "a1-one.txt"));
  EXPECT_EQ(read_text(to / "a1-one.txt"), "one");
  EXPECT_EQ(read_text(to / "a2-two.txt"), "two");
}

TEST_F(Attachments, OneNameThatIsNotBareCopiesNothing) {
  for (const char* bad : {"../a1-one.txt", "a:b", ""}) {
    SCOPED_TRACE(bad);
    // The good name comes first, so copying one by one with the check inside the loop would
    // already have written it.
    auto r = copy_attachments(root, to, {"a1-one.txt", bad});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, ErrorCode::invalid_argument);
    EXPECT_EQ(r.error().message, "a bare file name is required");
    // Not even the target folder may exist, since the names are checked before it is made.
    EXPECT_FALSE(fs::exists(to));
  }
}

}  // namespace
}  // namespace nivora_db::v1
