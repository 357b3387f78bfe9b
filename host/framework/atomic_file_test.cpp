/*
 * Exercises the atomic file writer in throwaway folders and looks at the result from outside:
 * contents, mode and the folder's entries. Each failure test stops the write at a chosen stage and
 * then checks that what was there before remains.
 */
#include "host/framework/atomic_file.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string templ = (fs::temp_directory_path() / "nivora-atomic-XXXXXX").string();
    path = ::mkdtemp(templ.data());
  }
  ~TempFolder() {
    // One test takes write permission away, and without it the contents could not be deleted. The
    // error-code overloads keep the destructor from throwing.
    std::error_code ec;
    fs::permissions(path, fs::perms::owner_all, ec);
    fs::remove_all(path, ec);
  }
  std::string read(const char* name) const {
    std::ifstream in(path / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Every entry of the folder: no temporary file may outlive a write.
  std::vector<std::string> entries() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(path)) out.push_back(e.path().filename().string());
    return out;
  }
};

TEST(AtomicFile, ReplacesTheFileWithPrivateModeAndLeavesNoTemporary) {
  TempFolder dir;
  ASSERT_TRUE(framework::write_file_atomic(dir.path / "f.json", "old").ok());
  ASSERT_TRUE(framework::write_file_atomic(dir.path / "f.json", "new").ok());
  EXPECT_EQ(dir.read("f.json"), "new");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"f.json"});
  struct stat st {};
  ASSERT_EQ(::stat((dir.path / "f.json").c_str(), &st), 0);
  // The default mode: only the owner may read and write.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Each failure names the operation and the path, and leaves the old file and
// no temporary behind.
TEST(AtomicFile, FailsWithTheOperationAndPathAndKeepsTheOldFile) {
  TempFolder dir;
  fs::create_directory(dir.path / "taken");
  // A file cannot be renamed over a folder, so this fails after the temporary was written and must
  // clean it up. The missing folder below fails earlier, when the temporary is created.
  const auto into_folder = framework::write_file_atomic(dir.path / "taken", "x");
  ASSERT_FALSE(into_folder.ok());
  EXPECT_EQ(into_folder.error().rfind("rename into " + (dir.path / "taken").string() + ": ", 0), 0u)
      << into_folder.error();
  const auto missing = framework::write_file_atomic(dir.path / "none" / "f.json", "x");
  ASSERT_FALSE(missing.ok());
  EXPECT_NE(missing.error().find((dir.path / "none" / "f.json").string()), std::string::npos);
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"taken"});
}

TEST(AtomicFile, KeepsTheOldFileWhenTheFolderRefusesWrites) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  TempFolder dir;
  ASSERT_TRUE(framework::write_file_atomic(dir.path / "f.json", "kept").ok());
  // Without write permission no temporary can be created, while f.json can still be read for the
  // check below.
  fs::permissions(dir.path, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(framework::write_file_atomic(dir.path / "f.json", "lost").ok());
  EXPECT_EQ(dir.read("f.json"), "kept");
}

}  // namespace
