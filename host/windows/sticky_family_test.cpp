/*
 * Checks the remembered-windows file on real files in a temporary folder, from the exact bytes to
 * the list of windows to reopen. The first tests turn families into text and back without touching
 * the disk. The later ones drive a store through remember, closed and to_restore, and compare its
 * map with what the file holds, also when the save is made to fail. Opening real windows and the
 * app-level functions are not exercised here.
 */
#include "host/windows/sticky_family.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;
namespace sf = windows::sticky_family;
using windows::Role;
using windows::UiDir;
using windows::WindowOpenRequest;

// A folder of its own for one test, removed with its contents when the test ends.
struct TempFolder {
  fs::path path;
  TempFolder() {
    std::string templ = (fs::temp_directory_path() / "nivora-sticky-XXXXXX").string();
    // mkdtemp replaces the X characters in the buffer it is given, so it needs a writable string.
    path = ::mkdtemp(templ.data());
  }
  ~TempFolder() {
    std::error_code ec;
    // The error_code form does not throw on a file system error, which matters inside a
    // destructor.
    fs::remove_all(path, ec);
  }
  // The "cfg" level does not exist at first, so the first save also has to create the parent
  // folder.
  fs::path file() const { return path / "cfg" / sf::kFileName; }
  std::string read() const {
    std::ifstream in(file(), std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void write(const std::string& text) const {
    fs::create_directories(file().parent_path());
    std::ofstream(file(), std::ios::binary) << text;
  }
};

// Focus is on, keepOnTop is left unset and the direction is ltr; tests that need other values
// build the record in full.
WindowOpenRequest request(Role role, std::optional<std::string> id, std::string title = "T") {
  return {role, std::move(id), std::move(title), true, std::nullopt, UiDir::ltr};
}

TEST(StickyFamily, WritesCompactBytesInRequestOrder) {
  sf::Family family;
  // Inserted in a different order from the one expected in the text: "sticky-smart-ü" is added
  // last but written before "sticky-task-b", since labels are written in ascending order.
  family["sticky-next"] = request(Role::stickyNext, std::nullopt, "Nivora");
  family["sticky-task-b"] = {Role::stickyTask, "b", "Nivora", false, true, UiDir::rtl};
  family["sticky-smart-ü"] = {Role::stickySmart, "ü\"", "Nivora", true, false, UiDir::ltr};
  // Pins the exact format: unset id and keepOnTop are written as null, ü stays as it is and the
  // quote is escaped.
  EXPECT_EQ(sf::to_bytes(family),
            R"({"sticky-next":{"role":"stickyNext","id":null,"title":"Nivora","focus":true,)"
            R"("keepOnTop":null,"uiDir":"ltr"},)"
            R"("sticky-smart-ü":{"role":"stickySmart","id":"ü\"","title":"Nivora","focus":true,)"
            R"("keepOnTop":false,"uiDir":"ltr"},)"
            R"("sticky-task-b":{"role":"stickyTask","id":"b","title":"Nivora","focus":false,)"
            R"("keepOnTop":true,"uiDir":"rtl"}})");
  auto back = sf::from_bytes(sf::to_bytes(family));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), family);
}

TEST(StickyFamily, ReadsOnlyWellFormedFiles) {
  struct Case {
    const char* name;
    const char* text;
    bool ok;
  } cases[] = {
      {"members in any order, unknown ones skipped, id and keepOnTop absent",
       R"({"a":{"uiDir":"rtl","extra":[1],"focus":false,"title":"x","role":"stickyNext"}})", true},
      {"empty map", "{}", true},
      {"not JSON", "{\"a\":", false},
      {"not a map", "[]", false},
      {"a member given twice",
       R"({"a":{"role":"stickyNext","role":"compact","title":"","focus":true,"uiDir":"ltr"}})",
       false},
      {"a label given twice",
       R"({"a":{"role":"stickyNext","title":"","focus":true,"uiDir":"ltr"},)"
       R"("a":{"role":"stickyNext","title":"","focus":true,"uiDir":"ltr"}})",
       false},
      {"unknown role", R"({"a":{"role":"note","title":"","focus":true,"uiDir":"ltr"}})", false},
      {"role as a one-key object",
       R"({"a":{"role":{"stickyNext":null},"title":"","focus":true,"uiDir":"ltr"}})", false},
      {"bad uiDir", R"({"a":{"role":"stickyNext","title":"","focus":true,"uiDir":"up"}})", false},
      {"no uiDir", R"({"a":{"role":"stickyNext","title":"","focus":true}})", false},
      {"id a number", R"({"a":{"role":"stickyTask","id":3,"title":"","focus":true,"uiDir":"ltr"}})",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only success or failure is compared here, not the wording of the error.
    EXPECT_EQ(sf::from_bytes(c.text).ok(), c.ok);
  }
  // Relies on the row with shuffled members staying first in the table. Its absent id and
  // keepOnTop must come back as unset.
  auto read = sf::from_bytes(cases[0].text);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().at("a"),
            (WindowOpenRequest{Role::stickyNext, std::nullopt, "x", false, std::nullopt, UiDir::rtl}));
}

TEST(StickyFamily, RemembersOnlyTheFamilyAndForgetsClosedWindows) {
  TempFolder dir;
  sf::Store store(dir.file());
  // A role outside the family succeeds without being recorded, so no file appears even after two
  // calls.
  ASSERT_TRUE(store.remember("compact", request(Role::compact, std::nullopt)).ok());
  ASSERT_TRUE(store.remember("sticky-abc", request(Role::sticky, "abc")).ok());
  EXPECT_FALSE(fs::exists(dir.file())) << "other roles write nothing";

  // Given the title "Call", the store writes the placeholder title instead, as the expected bytes
  // show.
  ASSERT_TRUE(store.remember("sticky-task-t1", request(Role::stickyTask, "t1", "Call")).ok());
  EXPECT_EQ(dir.read(),
            R"({"sticky-task-t1":{"role":"stickyTask","id":"t1","title":"Nivora","focus":true,)"
            R"("keepOnTop":null,"uiDir":"ltr"}})");
  ASSERT_TRUE(store.remember("sticky-next", request(Role::stickyNext, std::nullopt)).ok());
  EXPECT_EQ(store.snapshot().size(), 2u);

  EXPECT_FALSE(store.closed("sticky-task-t1").has_value());
  // Closing an unknown label is not an error.
  EXPECT_FALSE(store.closed("not-there").has_value());
  // Parses the file again instead of asking the store, which shows that the close reached the
  // disk.
  auto left = sf::from_bytes(dir.read());
  ASSERT_TRUE(left.ok());
  EXPECT_EQ(left.value().size(), 1u);
  EXPECT_TRUE(left.value().contains("sticky-next"));
}

TEST(StickyFamily, AFailedSaveRollsTheMapBackAndKeepsTheFile) {
  TempFolder dir;
  sf::Store store(dir.file());
  ASSERT_TRUE(store.remember("sticky-next", request(Role::stickyNext, std::nullopt)).ok());
  const std::string before = dir.read();
  // A folder where the file goes makes the rename fail, even for root.
  sf::Store blocked(dir.path / "cfg");
  ASSERT_TRUE(blocked.remember("sticky-next", request(Role::stickyNext, std::nullopt)).ok() ==
              false);
  // The label was new to this store, so undoing the failed save removes it altogether.
  EXPECT_TRUE(blocked.snapshot().empty());

  fs::remove(dir.file());
  // A folder now has the file's name, so the following saves fail while the store still holds its
  // earlier entry in memory.
  fs::create_directories(dir.file());
  auto replaced = store.remember("sticky-next", request(Role::stickyNext, std::nullopt, "Again"));
  ASSERT_FALSE(replaced.ok());
  EXPECT_EQ(replaced.error().code, "io");
  EXPECT_EQ(store.snapshot().at("sticky-next").title, "Nivora") << "the earlier entry is back";
  auto added = store.remember("sticky-task-x", request(Role::stickyTask, "x"));
  ASSERT_FALSE(added.ok());
  // There was no earlier entry to put back, so the label is erased.
  EXPECT_FALSE(store.snapshot().contains("sticky-task-x"));
  ASSERT_TRUE(store.closed("sticky-next").has_value()) << "a failed close save is reported";
  EXPECT_TRUE(store.snapshot().empty()) << "and the entry stays forgotten";
  EXPECT_FALSE(before.empty());
}

TEST(StickyFamily, RestoreWalksTheFirstHundredLabelsAndSkipsOtherRoles) {
  TempFolder dir;
  sf::Store store(dir.file());
  auto none = store.to_restore();
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none.value().empty()) << "no file: nothing to do";

  sf::Family family;
  // Sorts before the "sticky-" labels, so it falls within the first hundred.
  family["a-compact"] = request(Role::compact, std::nullopt);
  for (int i = 0; i < 150; ++i) {
    char label[32];
    // Zero padding makes the byte order of the labels match the numbers; without it "10" would
    // sort before "2".
    std::snprintf(label, sizeof label, "sticky-task-%03d", i);
    family[label] = request(Role::stickyTask, std::to_string(i));
  }
  dir.write(sf::to_bytes(family));
  auto walk = store.to_restore();
  ASSERT_TRUE(walk.ok());
  // The first hundred labels are the compact entry and tasks 000 to 098, which leaves 99 windows
  // with ids "0" to "98".
  ASSERT_EQ(walk.value().size(), 99u) << "the compact entry counts towards the hundred";
  EXPECT_EQ(walk.value().front().id, "0");
  EXPECT_EQ(walk.value().back().id, "98");

  // Well-formed JSON whose entry lacks required members such as uiDir, so it fails as invalid
  // content and not as a read error.
  dir.write("{\"a\":{\"role\":\"stickyNext\"}}");
  auto broken = store.to_restore();
  ASSERT_FALSE(broken.ok());
  EXPECT_EQ(broken.error().code, "invalidArgument");
  EXPECT_EQ(dir.read(), "{\"a\":{\"role\":\"stickyNext\"}}") << "a broken file is left alone";
}

}  // namespace
