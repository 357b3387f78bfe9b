// Each kind of thing that can sit where a data or configuration file belongs: only a
// regular file is read, and nothing makes the reader wait.
#include "host/common/regular_file.hpp"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// Each test gets a folder of its own. mkdtemp writes the final name over the X characters, so the
// pattern has to be a writable array, and the destructor clears the folder even when an ASSERT
// leaves the test early.
struct TempDir {
  fs::path path;
  TempDir() {
    char pattern[] = "/tmp/nivora-regular-XXXXXX";
    path = ::mkdtemp(pattern);
  }
  ~TempDir() { fs::remove_all(path); }
};

// The temporary stream closes at the end of the statement, so the text is in the file before
// anyone reads it.
void write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

// A FIFO with no writer used to block the reader in open() for good.
TEST(ReadRegular, AnswersOnlyForARegularFile) {
  TempDir dir;
  // These are exactly 16 bytes, which the two cap cases below rely on: a cap of 16 reads the file
  // and a cap of 15 refuses it.
  write(dir.path / "file", "{\"bg\":\"#101010\"}");
  ASSERT_EQ(::mkfifo((dir.path / "fifo").c_str(), 0600), 0);
  fs::create_directory(dir.path / "folder");
  fs::create_symlink(dir.path / "file", dir.path / "link");
  fs::create_symlink(dir.path / "fifo", dir.path / "link-to-fifo");
  struct Case {
    const char* label;
    const char* name;
    common::Links links;
    std::size_t max_bytes;
    bool read;
    const char* refusal;
  };
  const Case cases[] = {
      {"a regular file", "file", common::Links::follow, 64, true, ""},
      {"a file exactly at the cap", "file", common::Links::follow, 16, true, ""},
      {"a file over the cap", "file", common::Links::follow, 15, false, "over 15 bytes"},
      {"a FIFO", "fifo", common::Links::follow, 64, false, "not a regular file"},
      {"a link to a FIFO", "link-to-fifo", common::Links::follow, 64, false,
       "not a regular file"},
      {"a folder", "folder", common::Links::follow, 64, false, "not a regular file"},
      {"a link, followed", "link", common::Links::follow, 64, true, ""},
      {"a link, refused", "link", common::Links::refuse, 64, false, "a link"},
      {"nothing there", "missing", common::Links::follow, 64, false, "No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto text = common::read_regular(dir.path / c.name, c.max_bytes, c.links);
    // This has to stop the case on a mismatch, because value() and error() each assert that the
    // result holds their side.
    ASSERT_EQ(text.ok(), c.read);
    if (c.read) {
      EXPECT_EQ(text.value(), "{\"bg\":\"#101010\"}");
    } else {
      EXPECT_EQ(text.error().text, c.refusal);
      // Only an ENOENT system error counts as missing; a refused FIFO, folder or link must not
      // look like an absent file.
      EXPECT_EQ(text.error().missing(), std::string(c.name) == "missing");
    }
  }
}

}  // namespace
