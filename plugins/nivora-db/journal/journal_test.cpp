#include "plugins/nivora-db/journal/journal.hpp"

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace nivora_db {
namespace {

using nlohmann::json;
using testing::TempDir;

json entry(const std::string& id, json entity_id = "t1", const std::string& field = "title") {
  return {{"id", id},       {"sourceId", "local"}, {"entity", "task"}, {"entityId", entity_id},
          {"field", field}, {"value", "v-" + id}};
}

std::vector<std::string> ids(const std::vector<json>& entries) {
  std::vector<std::string> out;
  for (const json& e : entries) out.push_back(e["id"]);
  return out;
}

std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_raw(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

struct JournalFixture {
  TempDir tmp;
  std::filesystem::path file = tmp / "failed-writes.jsonl";
  Journal journal{file};
  JournalFixture() { journal.retain_failed_appends(); }
  std::vector<std::string> read_ids() {
    auto r = journal.read();
    EXPECT_TRUE(r) << r.error().text();
    return r ? ids(r.value()) : std::vector<std::string>{};
  }
};

TEST(Journal, MissingFileReadsEmptyAndCompactsToZeroWithoutCreatingIt) {
  JournalFixture f;
  EXPECT_TRUE(f.read_ids().empty());
  EXPECT_EQ(f.journal.compact({"x"}).value(), 0u);
  EXPECT_FALSE(std::filesystem::exists(f.file));
}

TEST(Journal, ClosesATornLastLineBeforeAppending) {
  JournalFixture f;
  write_raw(f.file, entry("a").dump());
  ASSERT_TRUE(f.journal.append(entry("b", "t2")));
  EXPECT_EQ(f.read_ids(), (std::vector<std::string>{"a", "b"}));
}

// Anything that is not an object with a non-empty string id is skipped, including a
// line torn inside a multi-byte character, which must not fail the whole read.
TEST(Journal, SkipsUnreadableLines) {
  JournalFixture f;
  write_raw(f.file, "plain text\n[1,2]\n{}\n{\"id\":\"\"}\n\n" + entry("a").dump() +
                        "\r\n{\"id\":\"torn\",\"value\":\"\xD9\n" + entry("b", "t2").dump() + "\n");
  EXPECT_EQ(f.read_ids(), (std::vector<std::string>{"a", "b"}));
}

TEST(Journal, KeepsOnlyTheNewestEntryPerIdAndPerFieldKey) {
  JournalFixture f;
  for (const json& e : {entry("a", 7), entry("b", "7"), entry("c", "t9"), entry("c", "t10")}) {
    ASSERT_TRUE(f.journal.append(e));
  }
  // "b" replaces "a" (7 and "7" are one key); the second "c" replaces the first.
  const auto entries = f.journal.read().value();
  ASSERT_EQ(ids(entries), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(entries[1]["entityId"], "t10");
}

// An entry goes when any later one shares its id or its key, even a later one that is
// itself replaced: a (id x, t1) < b (id x, t2) < c (id c, t2) leaves only c.
TEST(Journal, EffectiveDropsEveryEntryALaterOneShares) {
  json a = entry("x", "t1");
  json b = entry("x", "t2");
  json c = entry("c", "t2");
  json d = entry("d", "t3");
  EXPECT_EQ(ids(effective({a, d, b, c})), (std::vector<std::string>{"d", "c"}));
  json keyless = {{"id", "k"}};
  EXPECT_EQ(ids(effective({keyless, d, keyless})), (std::vector<std::string>{"d", "k"}));
}

TEST(Journal, WritesAsciiOnlyLinesThatReadBackUnchanged) {
  JournalFixture f;
  json e = entry("a");
  e["value"] = "مهمة \xF0\x9F\x93\x8C";
  ASSERT_TRUE(f.journal.append(e));
  const std::string bytes = slurp(f.file);
  for (unsigned char c : bytes) ASSERT_LT(c, 0x80) << bytes;
  EXPECT_EQ(f.journal.read().value().at(0), e);
}

TEST(Journal, RefusesAnEntryWithoutAStringId) {
  JournalFixture f;
  for (const json& bad : {json{{"value", 1}}, json{{"id", ""}}, json{{"id", 5}}}) {
    SCOPED_TRACE(bad.dump());
    auto r = f.journal.append(bad);
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, ErrorCode::invalid_argument);
    EXPECT_EQ(r.error().message, "a journal entry needs a string id");
  }
  EXPECT_FALSE(std::filesystem::exists(f.file));
}

TEST(Journal, CompactDropsIdsAndLeavesAnEmptyFileWhenNothingIsKept) {
  JournalFixture f;
  ASSERT_TRUE(f.journal.append(entry("a")));
  ASSERT_TRUE(f.journal.append(entry("b", "t2")));
  EXPECT_EQ(f.journal.compact({"a"}).value(), 1u);
  EXPECT_EQ(f.read_ids(), (std::vector<std::string>{"b"}));
  EXPECT_EQ(f.journal.compact({"b"}).value(), 0u);
  EXPECT_TRUE(std::filesystem::exists(f.file));
  EXPECT_EQ(slurp(f.file), "");
  EXPECT_FALSE(std::filesystem::exists(f.tmp / "failed-writes.jsonl.tmp"));
}

// The journal reached through a link to /dev/full: every write fails with ENOSPC until
// the link is replaced, as when a full disk gets room again.
TEST(Journal, KeepsAnEntryWhoseAppendFailedUntilTheDiskAcceptsWrites) {
  JournalFixture f;
  std::filesystem::create_symlink("/dev/full", f.file);
  auto failed = f.journal.append(entry("a"));
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().code, ErrorCode::io_error);
  EXPECT_EQ(failed.error().message, "append to the journal: No space left on device");
  auto blocked = f.journal.read();
  ASSERT_FALSE(blocked) << "a device in the journal's place is never read";

  std::filesystem::remove(f.file);
  EXPECT_EQ(f.read_ids(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(f.read_ids(), (std::vector<std::string>{"a"})) << "written once, then forgotten";
}

// A file-size limit at the journal's current size makes every append fail as on a full
// disk (EFBIG instead of ENOSPC), while the file stays readable.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    old_handler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  sighandler_t old_handler_ = SIG_DFL;
};

// With the disk full the journal must still be listed: what the file holds and what could
// not be written, and the retained entry reaches the file once there is room.
TEST(Journal, ReadsFileAndRetainedEntriesWhileTheDiskIsFull) {
  JournalFixture f;
  ASSERT_TRUE(f.journal.append(entry("a")));
  {
    FileSizeLimit full(std::filesystem::file_size(f.file));
    ASSERT_FALSE(f.journal.append(entry("b", "t2")));
    EXPECT_EQ(f.read_ids(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(f.journal.compact({"a"}).value(), 0u) << "a committed entry leaves the file";
    EXPECT_EQ(f.read_ids(), (std::vector<std::string>{"b"}));
  }
  EXPECT_EQ(f.read_ids(), (std::vector<std::string>{"b"}));
  EXPECT_NE(slurp(f.file).find("\"id\":\"b\""), std::string::npos) << "written once there is room";
}

// A FIFO in the journal's place once held a pool thread in open() for good, and every
// later journal call queued behind it on the lock.
TEST(Journal, RefusesAFifoInItsPlaceWithoutWaiting) {
  JournalFixture f;
  ASSERT_EQ(::mkfifo(f.file.c_str(), 0600), 0);
  auto read = f.journal.read();
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().message, "read the journal: not a regular file");
  EXPECT_FALSE(f.journal.append(entry("a")));
  EXPECT_FALSE(f.journal.compact({"a"}));
}

// Compaction through a unique temporary file: nothing is left beside the journal, and
// every file is the user's alone.
TEST(Journal, KeepsItsFilesPrivateAndLeavesNoTemporaryFile) {
  JournalFixture f;
  ASSERT_TRUE(f.journal.append(entry("a")));
  ASSERT_TRUE(f.journal.append(entry("b", "t2")));
  ASSERT_EQ(f.journal.compact({"a"}).value(), 1u);
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(f.tmp.path())) {
    names.push_back(item.path().filename());
    SCOPED_TRACE(names.back());
    EXPECT_EQ(item.status().permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"failed-writes.jsonl", "failed-writes.jsonl.lock"}));
}

// Two processes on one data root: every acknowledged append that was not compacted away
// must survive the other's compactions.
TEST(Journal, TwoProcessesLoseNoEntries) {
  TempDir tmp;
  constexpr int kAppends = 90;
  const auto writer = [&](const std::string& name) {
    Journal journal(tmp / "failed-writes.jsonl");
    journal.retain_failed_appends();
    for (int i = 0; i < kAppends; ++i) {
      if (!journal.append(entry(name + std::to_string(i), name + std::to_string(i)))) _exit(2);
      // Each process drops every third of its own entries as a commit would.
      if (i % 3 == 2 && !journal.compact({name + std::to_string(i)})) _exit(3);
    }
    _exit(0);
  };
  std::vector<pid_t> children;
  for (const char* name : {"p", "q"}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) writer(name);
    children.push_back(child);
  }
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  }
  std::set<std::string> expected;
  for (const char* name : {"p", "q"}) {
    for (int i = 0; i < kAppends; ++i) {
      if (i % 3 != 2) expected.insert(name + std::to_string(i));
    }
  }
  Journal journal(tmp / "failed-writes.jsonl");
  const std::vector<std::string> got = ids(journal.read().value());
  EXPECT_EQ(std::set<std::string>(got.begin(), got.end()), expected);
}

TEST(Journal, ANewerSuccessfulAppendReplacesARetainedEntry) {
  JournalFixture f;
  std::filesystem::create_symlink("/dev/full", f.file);
  ASSERT_FALSE(f.journal.append(entry("a")));
  std::filesystem::remove(f.file);
  ASSERT_TRUE(f.journal.append(entry("a2")));  // same task field, newer write
  const auto entries = f.journal.read().value();
  EXPECT_EQ(ids(entries), (std::vector<std::string>{"a2"}));
  const std::string text = slurp(f.file);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1)
      << "the replaced entry never reached the file";
}

TEST(Journal, CompactAlsoForgetsRetainedEntriesItRemoves) {
  JournalFixture f;
  std::filesystem::create_symlink("/dev/full", f.file);
  ASSERT_FALSE(f.journal.append(entry("a")));
  std::filesystem::remove(f.file);
  ASSERT_TRUE(f.journal.append(entry("b", "t2")));
  EXPECT_EQ(f.journal.compact({"a"}).value(), 1u);
  EXPECT_EQ(f.read_ids(), (std::vector<std::string>{"b"}));
}

// CI runs as root, so a folder in the file's place stands in for an unwritable file.
TEST(Journal, ReportsAFolderWhereTheFileShouldBe) {
  JournalFixture f;
  std::filesystem::create_directories(f.file);
  auto appended = f.journal.append(entry("a"));
  ASSERT_FALSE(appended);
  EXPECT_EQ(appended.error().message, "open the journal: Is a directory");
  auto read = f.journal.read();
  ASSERT_FALSE(read);
  EXPECT_EQ(read.error().code, ErrorCode::io_error);
  auto compacted = f.journal.compact({});
  ASSERT_FALSE(compacted);
  EXPECT_TRUE(std::filesystem::is_directory(f.file)) << "nothing was replaced";
}

TEST(Journal, WithoutRetentionAFailedAppendIsNotKept) {
  TempDir tmp;
  Journal journal(tmp / "failed-writes.jsonl");
  EXPECT_FALSE(journal.retaining());
  std::filesystem::create_symlink("/dev/full", tmp / "failed-writes.jsonl");
  ASSERT_FALSE(journal.append(entry("a")));
  std::filesystem::remove(tmp / "failed-writes.jsonl");
  EXPECT_TRUE(journal.read().value().empty());
}

}  // namespace
}  // namespace nivora_db
