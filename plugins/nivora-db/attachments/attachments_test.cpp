/*
 * Exercises the attachment store and sanitise_name against real files in a temporary directory.
 * The fixture keeps sources beside the store's folder, so a copy has to cross into it, and records
 * progress events through a sink that tests may replace before an import. An import needs a fresh
 * grant for its source path each time, so tests call grant and then import. Several sinks call
 * back into the store while a copy is running, which is how cancelling, sweeping and a second
 * import are tested without threads. Directory listings at the end show which files each path
 * leaves behind.
 */
#include "plugins/nivora-db/attachments/attachments.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "plugins/nivora-db/attachments/sanitise_name.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace nivora_db {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// The stream closes on return, so the full size is on disk before a test grants or sweeps the
// file. Size 0 still creates the file.
void write_file(const fs::path& path, std::size_t size) {
  std::ofstream out(path, std::ios::binary);
  std::string chunk(size, 'x');
  out << chunk;
}

// Sorted because directory order is unspecified. A missing folder gives an empty list through `ec`
// instead of throwing, so "no file was left" can be checked even if the folder was never made.
std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir, ec)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(SanitiseName, AgreesWithTheSharedCaseFile) {
  std::ifstream in(fs::path(NIVORA_SOURCE_DIR) / "web/app/testing/sanitise-name-cases.json");
  const auto cases = nlohmann::json::parse(in);
  // Without this, an empty or cut-down case file would let the loop pass while checking nothing.
  ASSERT_GT(cases.size(), 10U);
  for (const auto& c : cases) {
    EXPECT_EQ(sanitise_name(c[0].get<std::string>()), c[1].get<std::string>()) << c[0];
  }
  // Any name, however long, leaves room for "<att_uuid>-" and ".part" in 255 bytes.
  EXPECT_LE(sanitise_name(std::string(600, 'z') + ".tar.gz").size(), kNameMaxBytes);
}

// Members initialise in declaration order: `folder` is built from `dir` and `store` from `folder`,
// so they must stay in this order.
struct AttachmentsTest : ::testing::Test {
  TempDir dir;
  fs::path folder = dir.path() / "root" / "attachments";
  Attachments store{folder};
  std::vector<CopyProgress> events;
  ProgressSink sink = [this](const CopyProgress& p) { events.push_back(p); };

  fs::path source(const std::string& name, std::size_t size) {
    const fs::path p = dir / name;
    write_file(p, size);
    return p;
  }
  // Passes whatever `sink` holds at the time of the call, so a test that needs its own sink
  // assigns it first.
  DbResult<ImportedFile> import(const fs::path& path, const std::string& id,
                                std::uint64_t max = kWriteMaxBytes) {
    return store.import_granted({path.string(), id, path.filename().string(), max}, sink);
  }
};

TEST_F(AttachmentsTest, CopiesAGrantedFileInChunksWithProgress) {
  const auto src = source("big.bin", 614400);
  store.grant(src);
  auto copied = import(src, "att_1");
  ASSERT_TRUE(copied) << copied.error().text();
  EXPECT_EQ(copied.value().size_bytes, 614400U);
  EXPECT_EQ(copied.value().local_path, (folder / "att_1-big.bin").string());
  std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
  for (const auto& e : events) seen.emplace_back(e.copied, e.total);
  // One event comes before any data, then one per chunk: 614400 is two chunks of 262144 plus a
  // last one of 90112.
  const std::vector<std::pair<std::uint64_t, std::uint64_t>> want = {
      {0, 614400}, {262144, 614400}, {524288, 614400}, {614400, 614400}};
  EXPECT_EQ(seen, want);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"att_1-big.bin"});

  events.clear();
  const auto empty = source("empty.txt", 0);
  store.grant(empty);
  ASSERT_TRUE(import(empty, "att_2"));
  // With no chunk to read, only the starting event is sent.
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].total, 0U);
}

TEST_F(AttachmentsTest, RefusesWhatWasNotGrantedOrIsNotAPlainFileInTheLimit) {
  const auto src = source("a.txt", 10);
  // Not granted; then a grant is used up by one attempt, also a failed one.
  EXPECT_EQ(import(src, "att_1").error().code, ErrorCode::outside_scope);
  store.grant(src);
  // The bad id fails the import but still spends the grant, so the next call with a good id is
  // refused as not picked.
  EXPECT_EQ(import(src, "bad id").error().code, ErrorCode::invalid_argument);
  EXPECT_EQ(import(src, "att_1").error().message, "the file was not picked or dropped");

  const auto exact = source("exact.bin", 100);
  store.grant(exact);
  // The limit is inclusive: 100 bytes pass a limit of 100, 101 do not.
  EXPECT_TRUE(import(exact, "att_2", 100));
  const auto over = source("over.bin", 101);
  store.grant(over);
  EXPECT_EQ(import(over, "att_3", 100).error().code, ErrorCode::too_large);

  store.grant(dir.path());
  EXPECT_EQ(import(dir.path(), "att_4").error().message, "the source is not a file");
  // A grant does not open this folder: the file under it is refused as outside the scope although
  // it was just granted.
  const fs::path legacy = dir / "com.nivora.tasks" / "x.txt";
  fs::create_directories(legacy.parent_path());
  write_file(legacy, 3);
  store.grant(legacy);
  EXPECT_EQ(import(legacy, "att_5").error().code, ErrorCode::outside_scope);
  // Only the one accepted import shows up, so none of the refusals left a target or a ".part"
  // file.
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"att_2-exact.bin"});
}

TEST_F(AttachmentsTest, ACancelledCopyLeavesNoFile) {
  const auto src = source("big.bin", 3 * kCopyChunk);
  store.grant(src);
  // Cancels from inside the progress call once the first of three chunks is written, so the copy
  // has to notice the flag between chunks.
  sink = [this](const CopyProgress& p) {
    if (p.copied > 0) store.cancel("att_9");
  };
  auto copied = import(src, "att_9");
  ASSERT_FALSE(copied);
  EXPECT_EQ(copied.error().code, ErrorCode::cancelled);
  EXPECT_TRUE(names_in(folder).empty());
  store.cancel("unknown");  // does nothing
}

TEST_F(AttachmentsTest, WritesBlocksUpToTheLimit) {
  const std::string limit(kWriteMaxBytes, 'y');
  auto written = store.write_bytes("att_1", "drop.txt", limit);
  ASSERT_TRUE(written);
  EXPECT_EQ(written.value().size_bytes, kWriteMaxBytes);
  // Both the id and the size are wrong here; the answer too_large pins that the size is checked
  // first.
  EXPECT_EQ(store.write_bytes("bad id", "x", limit + "y").error().code, ErrorCode::too_large);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"att_1-drop.txt"});
}

TEST_F(AttachmentsTest, StatAndRemoveStayInsideTheFolder) {
  ASSERT_TRUE(store.write_bytes("att_1", "a.txt", "hello"));
  const fs::path file = folder / "att_1-a.txt";
  EXPECT_EQ(store.stat(file).value(), std::optional<std::uint64_t>(5));
  EXPECT_EQ(store.stat(folder / "gone.txt").value(), std::nullopt);
  fs::create_directory(folder / "sub");
  EXPECT_EQ(store.stat(folder / "sub").value(), std::nullopt);
  // The second path leads back to an existing file in the folder and is refused all the same,
  // because of its "..". The folder itself and relative paths do not count as inside either.
  const std::vector<fs::path> outside = {folder, folder / ".." / "attachments" / "att_1-a.txt",
                                         dir / "other.txt", "relative/a.txt"};
  for (const auto& p : outside) {
    EXPECT_EQ(store.stat(p).error().code, ErrorCode::outside_scope) << p;
    EXPECT_EQ(store.remove(p).error().code, ErrorCode::outside_scope) << p;
  }
  EXPECT_TRUE(store.remove(file));
  EXPECT_TRUE(store.remove(file));  // already gone
  EXPECT_FALSE(fs::exists(file));
}

TEST_F(AttachmentsTest, SweepKeepsLiveAndRunningFilesOnly) {
  EXPECT_TRUE(store.sweep({"att_1"}));  // no folder yet
  // Each name covers one rule: att_1 is live, att_3 will be running, att_2 is neither. att_10
  // shares its first characters with att_1 but must not pass as that id.
  for (const char* name : {"att_1-a.pdf", "att_2-b.pdf", "att_1-a.pdf.part", "att_3-c.pdf.part",
                           "att_3-c.pdf", "att_10-d.pdf"}) {
    fs::create_directories(folder);
    write_file(folder / name, 1);
  }
  // A directory survives the sweep although no id owns it.
  fs::create_directory(folder / "keep-me");
  // Sweep while an import of att_3 runs.
  const auto src = source("slow.bin", 2 * kCopyChunk);
  store.grant(src);
  std::atomic<bool> swept{false};
  sink = [&](const CopyProgress& p) {
    // The source is two chunks long, so only the middle one of its three events matches and the
    // sweep runs once, in mid-copy.
    if (p.copied != kCopyChunk) return;
    auto n = store.sweep({"att_1"});
    ASSERT_TRUE(n);
    // A live id protects the finished file but not its ".part", since no import of att_1 is
    // running; the running att_3 keeps both.
    EXPECT_EQ(n.value(), 3U);  // att_2-b.pdf, att_1-a.pdf.part, att_10-d.pdf
    swept = true;
  };
  ASSERT_TRUE(import(src, "att_3"));
  // Guards against the sink never reaching the sweep, which would leave its checks unrun.
  EXPECT_TRUE(swept);
  EXPECT_EQ(names_in(folder),
            (std::vector<std::string>{"att_1-a.pdf", "att_3-c.pdf", "att_3-c.pdf.part",
                                      "att_3-slow.bin", "keep-me"}));
}

TEST_F(AttachmentsTest, ASecondImportOfARunningIdIsRefused) {
  const auto a = source("a.bin", 2 * kCopyChunk);
  const auto b = source("b.bin", 10);
  store.grant(a);
  // `b` is granted too, so the refusal below can only come from the id being in use.
  store.grant(b);
  bool checked = false;
  sink = [&](const CopyProgress& p) {
    // Later chunks also send events; the flag keeps the second import to a single attempt.
    if (checked || p.copied == 0) return;
    checked = true;
    auto second = store.import_granted({b.string(), "att_1", "b.bin", 100}, nullptr);
    EXPECT_EQ(second.error().message, "an import of this attachment is running");
  };
  EXPECT_TRUE(import(a, "att_1"));
  EXPECT_TRUE(checked);
}

}  // namespace
}  // namespace nivora_db
