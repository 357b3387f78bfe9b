/*
 * Runs the asset generator as a separate process on a tiny web folder and checks its exit status,
 * the C++ text it writes and its error output. Each test fills the `web` folder of its own
 * Fixture, calls run, and then reads the results back from the same temporary directory. The cache
 * and the outputs stay there between runs of one test, which is what lets a second run find
 * nothing to do.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

struct Fixture {
  fs::path dir;
  Fixture() {
    std::string tmpl = (fs::temp_directory_path() / "nivora-gen-XXXXXX").string();
    dir = mkdtemp(tmpl.data());
    fs::create_directories(dir / "web" / "assets");
  }
  ~Fixture() { fs::remove_all(dir); }
  void write(const std::string& rel, const std::string& text) const {
    std::ofstream(dir / "web" / rel, std::ios::binary) << text;
  }
  int run() const {
    const std::string cmd = std::string(NIVORA_ASSET_GEN) + " '" + (dir / "web").string() + "' '" +
                            (dir / "cache").string() + "' '" + (dir / "out.S").string() + "' '" +
                            (dir / "out.cpp").string() + "' 2>'" + (dir / "err.txt").string() + "'";
    // std::system returns a wait status, not the exit code, so the code has to be extracted before
    // it can be compared with 0 or 1.
    return WEXITSTATUS(std::system(cmd.c_str()));
  }
  std::string read(const std::string& name) const {
    std::ifstream in(dir / name);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
};

TEST(AssetGen, TablesEveryFileAndHashesThePageInlineScripts) {
  Fixture f;
  f.write("index.html",
          "<style nonce=\"__NIVORA_STYLE_NONCE__\">a{}</style><script>window.x=1;</script>"
          "<script type=\"module\" src=\"./assets/a.js\"></script>");
  f.write("assets/a.js", "export {}");
  ASSERT_EQ(f.run(), 0) << f.read("err.txt");
  const std::string cpp = f.read("out.cpp");
  EXPECT_NE(cpp.find("{\"/index.html\", "), std::string::npos);
  EXPECT_NE(cpp.find("{\"/assets/a.js\", "), std::string::npos);
  // The list closes after one hash: the script with a `src` adds no entry of its own.
  EXPECT_NE(cpp.find("t.page_hashes[\"/index.html\"] = "
                     "{\"'sha256-g7sq2RbwbLEHSBobiM09D+ctI3iVsKqmfbqIiETF4t4='\", };"),
            std::string::npos)
      << cpp;
}

TEST(AssetGen, LeavesUnchangedOutputsUntouched) {
  Fixture f;
  f.write("index.html", "<p>hi</p>");
  ASSERT_EQ(f.run(), 0);
  const auto before = fs::last_write_time(f.dir / "out.cpp");
  // Moving the time back an hour makes a rewrite visible even if both runs fall within the clock
  // resolution of the file system.
  fs::last_write_time(f.dir / "out.cpp", before - std::chrono::hours(1));
  ASSERT_EQ(f.run(), 0);
  EXPECT_EQ(fs::last_write_time(f.dir / "out.cpp"), before - std::chrono::hours(1));
  // The new text must differ in length: for a page without scripts out.cpp records the path and
  // plain size, here 9 and then 14, but not the content.
  f.write("index.html", "<p>changed</p>");
  ASSERT_EQ(f.run(), 0);
  EXPECT_GT(fs::last_write_time(f.dir / "out.cpp"), before - std::chrono::hours(1));
}

TEST(AssetGen, FailsClearlyWhenTheWebUiIsNotBuilt) {
  Fixture f;
  EXPECT_EQ(f.run(), 1);
  EXPECT_NE(f.read("err.txt").find("the web UI is not built"), std::string::npos);
}

}  // namespace
