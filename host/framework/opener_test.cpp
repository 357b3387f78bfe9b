/*
 * Checks `framework::could_run` against real files, because its answer draws on permission bits,
 * names and contents. Each case is written into a temporary folder, given its mode and then
 * queried; the folder is removed when the test ends.
 */
#include "host/framework/opener.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct TempFolder {
  fs::path path;
  TempFolder() {
    // `mkdtemp` writes the final name over the X characters, so it needs a writable string of its
    // own.
    std::string templ = (fs::temp_directory_path() / "nivora-opener-XXXXXX").string();
    path = ::mkdtemp(templ.data());
  }
  ~TempFolder() {
    std::error_code ec;
    // The `error_code` overload reports a failed removal without throwing, which matters in a
    // destructor.
    fs::remove_all(path, ec);
  }
};

struct RunCase {
  const char* name;
  std::string bytes;
  mode_t mode;
  bool could_run;
};

// Real files on disk: GIO tells the type from the name and the first bytes.
TEST(Opener, FilesThatCouldRunAreToldApartFromDocuments) {
  // Contents with NUL bytes carry an explicit length, as a plain literal would be cut at the first
  // NUL.
  const RunCase cases[] = {
      {"notes.txt", "shed: 2 m by 3 m\n", 0644, false},
      {"report.pdf", "%PDF-1.4\n%\xe2\xe3\xcf\xd3\n", 0644, false},
      {"photo.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 0644, false},
      {"notes-exec.txt", "plain words\n", 0755, true},
      {"install.sh", "#!/bin/sh\necho hi\n", 0644, true},
      {"helper", "#!/usr/bin/env python3\nprint(1)\n", 0644, true},
      {"table.csv", "a,b\n1,2\n", 0644, false},
      {"plan.md", "# Shed\n\n- posts\n", 0644, false},
      {"setup.exe", std::string("MZ\x90\0\x03\0\0\0", 8), 0644, true},
      {"launcher.desktop", "[Desktop Entry]\nType=Application\nExec=true\n", 0644, true},
      {"LAUNCHER.DESKTOP", "", 0644, true},
      {"tool", std::string("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0", 18), 0644, true},
  };
  TempFolder dir;
  for (const auto& c : cases) {
    const fs::path path = dir.path / c.name;
    // The temporary stream closes at the end of this statement, so the bytes are on file before
    // the type is queried.
    std::ofstream(path, std::ios::binary) << c.bytes;
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(framework::could_run(path.string()), c.could_run) << c.name;
  }
}

TEST(Opener, AFileWhoseTypeCannotBeToldIsNotHandedOn) {
  TempFolder dir;
  // The file is never created, so the type query yields nothing and the answer falls to true.
  EXPECT_TRUE(framework::could_run((dir.path / "gone.txt").string()));
}

}  // namespace
