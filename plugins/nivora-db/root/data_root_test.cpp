/*
 * Checks the path rules mostly on plain text, with paths that need not exist, and turns to a
 * temporary folder only where ensure() has to create or narrow a real one. The rule tests run
 * tables of cases, each traced by its label, so a failure names the input that broke. Results are
 * tested for success before their error or value is read. The last test covers the UTF-8
 * replacement that the 1.x folder check applies to each component before comparing it.
 */
#include "plugins/nivora-db/root/data_root.hpp"

#include <fstream>

#include <gtest/gtest.h>

#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"
#include "plugins/nivora-db/root/utf8.hpp"

namespace nivora_db {
namespace {

using testing::TempDir;

// Separators, drive colons and control characters (C0, DEL and C1) could reach another
// folder or confuse a shell; everything else, Arabic and spaces included, is a name.
TEST(CheckFileName, RefusesNamesThatAreNotBare) {
  struct Case {
    const char* label;
    std::string name;
    bool ok;
  } cases[] = {
      {"plain", "nivora.db", true},
      {"replica", "nivora-src-abc.db", true},
      {"arabic", "\xD9\x85\xD9\x87\xD8\xA7\xD9\x85.db", true},
      {"spaces", "my tasks.db", true},
      {"invalid utf-8", "a\xFF.db", true},
      {"empty", "", false},
      {"dot", ".", false},
      {"dot dot", "..", false},
      {"slash", "a/b.db", false},
      {"climb", "../x.db", false},
      {"backslash", "a\\b", false},
      {"colon", "c:x", false},
      {"tab", "a\tb", false},
      {"delete", "a\x7F", false},
      {"next line U+0085", "a\xC2\x85", false},
      {"U+009F", "a\xC2\x9F", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = check_file_name(c.name);
    EXPECT_EQ(r.ok(), c.ok);
    // A refused name must carry this exact code and text, whichever character or form caused it.
    if (!r) {
      EXPECT_EQ(r.error().code, ErrorCode::invalid_argument);
      EXPECT_EQ(r.error().message, "a bare file name is required");
    }
  }
}

// Containment is textual: the base itself is not inside it, and ".." is refused even
// when the path would land inside again.
TEST(IsInside, ComparesComponentsAsText) {
  struct Case {
    const char* label;
    const char* path;
    bool inside;
  } cases[] = {
      {"file in base", "/data/root/nivora.db", true},
      {"nested", "/data/root/a/b.db", true},
      {"doubled separator", "/data//root//x.db", true},
      {"base itself", "/data/root", false},
      {"base with trailing separator", "/data/root/", false},
      {"climbs out and back", "/data/root/../root/x.db", false},
      {"sibling with shared prefix", "/data/rootx/x.db", false},
      {"relative", "data/root/x.db", false},
      {"outside", "/etc/passwd", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // "/data/root/" splits into the same two components as the base, so it is not inside.
    // "/data/rootx/x.db" has three, but its second differs from "root", which a plain string
    // prefix test would miss.
    EXPECT_EQ(is_inside(c.path, "/data/root"), c.inside);
  }
}

// The near misses add one character after the identifier or a prefix before it, so a substring
// search would fail here.
TEST(IsLegacyPath, MatchesAWholeComponentIgnoringAsciiCase) {
  struct Case {
    const char* label;
    std::string path;
    bool legacy;
  } cases[] = {
      {"exact", "/home/u/.config/com.nivora.tasks/store.db", true},
      {"upper case middle", "/home/u/.config/COM.NIVORA.TASKS/x", true},
      {"last component", "/x/com.nivora.tasks", true},
      {"longer component", "/x/com.nivora.tasks2/store.db", false},
      {"prefix of a component", "/x/my-com.nivora.tasks/y", false},
      {"absent", "/home/u/.local/share/nivora", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(is_legacy_path(c.path), c.legacy);
  }
}

// Neither path has to exist, because make() decides from the text alone.
TEST(DataRoot, RefusesRelativeAndLegacyRoots) {
  auto relative = DataRoot::make("data/root");
  ASSERT_FALSE(relative);
  EXPECT_EQ(relative.error().text(), "invalid_argument: the data root must be absolute");
  auto legacy = DataRoot::make("/home/u/.config/com.nivora.tasks");
  ASSERT_FALSE(legacy);
  EXPECT_EQ(legacy.error().code, ErrorCode::outside_scope);
  EXPECT_EQ(legacy.error().message, kLegacyMessage);
}

TEST(DataRoot, DbFileJoinsABareName) {
  auto root = DataRoot::make("/data/root");
  ASSERT_TRUE(root);
  // The check is about the form of a name, not its ending: a name without ".db" is joined like any
  // other.
  EXPECT_EQ(root.value().db_file("attachments").value(), "/data/root/attachments");
  EXPECT_FALSE(root.value().db_file("a/b"));
}

TEST(DataRoot, EnsureCreatesMissingAncestorsAndAcceptsAnExistingFolder) {
  TempDir tmp;
  auto root = DataRoot::make(tmp / "a/b/c");
  ASSERT_TRUE(root);
  EXPECT_TRUE(root.value().ensure());
  EXPECT_TRUE(std::filesystem::is_directory(tmp / "a/b/c"));
  // The second call finds the folder made by the first and must still report success.
  EXPECT_TRUE(root.value().ensure());
}

// Other local users must not read tasks: a new root is 0700, and a root an older version
// made 0755 is narrowed.
TEST(DataRoot, EnsureKeepsTheRootPrivate) {
  TempDir tmp;
  // Masking with perms::all leaves only the owner, group and other bits, so a set-group-ID bit
  // inherited from the parent folder can't upset the comparison.
  const auto perms = [](const std::filesystem::path& p) {
    return std::filesystem::status(p).permissions() & std::filesystem::perms::all;
  };
  ASSERT_TRUE(DataRoot::make(tmp / "new").value().ensure());
  EXPECT_EQ(perms(tmp / "new"), std::filesystem::perms::owner_all);
  std::filesystem::create_directory(tmp / "old");
  // Set explicitly after creation, because the process's umask could have made the new folder
  // narrower than 0755 and left nothing to narrow.
  std::filesystem::permissions(tmp / "old", static_cast<std::filesystem::perms>(0755));
  ASSERT_TRUE(DataRoot::make(tmp / "old").value().ensure());
  EXPECT_EQ(perms(tmp / "old"), std::filesystem::perms::owner_all);
}

// A file where the folder should be is reported, not taken for success.
TEST(DataRoot, EnsureFailsWhenAFileStandsWhereTheFolderShouldBe) {
  TempDir tmp;
  std::ofstream(tmp / "root") << "x";
  // The first case puts the file at the root itself, the second makes it an ancestor of the root;
  // both must fail.
  for (const char* sub : {"root", "root/inner"}) {
    SCOPED_TRACE(sub);
    auto r = DataRoot::make(tmp / sub).value().ensure();
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error().code, ErrorCode::io_error);
    // A result of 0 from rfind means the message starts with this context. The rest is the
    // system's own text, so it is only printed on failure.
    EXPECT_EQ(r.error().message.rfind("create the data root: ", 0), 0u) << r.error().message;
  }
}

TEST(Utf8, LossyReplacesEachInvalidSequenceOnce) {
  EXPECT_EQ(utf8::lossy("ok \xD9\x85"), "ok \xD9\x85");
  // The literals are split because "b" is a hex digit and would otherwise be read as part of the
  // \xFF escape.
  EXPECT_EQ(utf8::lossy("a\xFF"
                        "b"),
            "a\xEF\xBF\xBD"
            "b");
  // E2 82 is a valid beginning cut short, so both bytes share one replacement. ED can't be
  // followed by A0, so in the surrogate below each of the three bytes gets its own.
  EXPECT_EQ(utf8::lossy("a\xE2\x82"), "a\xEF\xBF\xBD");  // torn three-byte character
  EXPECT_EQ(utf8::lossy("\xED\xA0\x80"), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");  // surrogate
}

}  // namespace
}  // namespace nivora_db
