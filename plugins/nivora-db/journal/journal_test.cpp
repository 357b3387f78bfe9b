#include "plugins/nivora-db/journal/journal.hpp"

#include <fstream>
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
  ASSERT_FALSE(blocked) << "a read that cannot write retained entries must fail";

  std::filesystem::remove(f.file);
  EXPECT_EQ(f.read_ids(), (std::vector<std::string>{"a"}));
  EXPECT_EQ(f.read_ids(), (std::vector<std::string>{"a"})) << "written once, then forgotten";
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
