/*
 * Checks the window-state text functions and the store built on them. The first two tests pass
 * JSON strings straight to `entry_in` and `with_entry` without touching the disk. The last two go
 * through real paths, one in a fresh folder under /tmp and one under /proc, so they need a
 * Unix-like system.
 */
#include "host/windows/window_state.hpp"

#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

namespace {

namespace ws = windows::window_state;

TEST(WindowState, OnlyPositiveIntegerSizesCountAsSaved) {
  struct Case {
    const char* label;
    const char* text;
    // None means the text must be rejected as a saved frame.
    std::optional<ws::Entry> entry;
  } cases[] = {
      {"whole entry", R"({"task-a":{"x":-10,"y":20,"width":800,"height":600,"maximized":true}})",
       ws::Entry{-10, 20, 800, 600, true}},
      {"size only", R"({"task-a":{"width":800,"height":600}})", ws::Entry{0, 0, 800, 600, false}},
      {"width written with a fraction", R"({"task-a":{"width":800.0,"height":600}})", std::nullopt},
      {"zero width", R"({"task-a":{"width":0,"height":600}})", std::nullopt},
      {"negative height", R"({"task-a":{"width":800,"height":-1}})", std::nullopt},
      {"no height", R"({"task-a":{"width":800}})", std::nullopt},
      {"text width", R"({"task-a":{"width":"800","height":600}})", std::nullopt},
      {"other label", R"({"task-b":{"width":800,"height":600}})", std::nullopt},
      {"not JSON", "{", std::nullopt},
      {"not an object", "[1]", std::nullopt},
      {"empty", "", std::nullopt},
  };
  for (const auto& c : cases) {
    // All cases share one EXPECT line, so the trace tells which of them failed.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(ws::entry_in(c.text, "task-a"), c.entry);
  }
}

TEST(WindowState, SavingKeepsOtherLabelsAndRepairsABrokenFile) {
  const std::string text =
      ws::with_entry(R"({"main":{"width":1,"height":2}})", "task-a", ws::Entry{1, 2, 3, 4, false});
  // "main" was given without a position, so it reads back at 0, 0 with its size untouched.
  EXPECT_EQ(ws::entry_in(text, "main"), (ws::Entry{0, 0, 1, 2, false}));
  EXPECT_EQ(ws::entry_in(text, "task-a"), (ws::Entry{1, 2, 3, 4, false}));
  EXPECT_EQ(ws::entry_in(ws::with_entry("garbage", "a", {0, 0, 5, 6, true}), "a"),
            (ws::Entry{0, 0, 5, 6, true}));
}

TEST(WindowState, StoreWritesTheFileAndReadsItBack) {
  // An array and not a pointer to a literal, because mkdtemp writes the final name over the X's.
  char tmpl[] = "/tmp/nivora-ws-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::filesystem::path path = std::filesystem::path(tmpl) / "app" / ws::kFileName;
  ws::Store store(path);
  // Neither the file nor its "app" folder exists yet, so the first save has to create both.
  EXPECT_FALSE(store.read("main"));
  ASSERT_TRUE(store.save("main", {5, 6, 700, 500, false}).ok());
  ASSERT_TRUE(store.save("task-a", {1, 1, 520, 780, false}).ok());
  // A new Store on the same path shows that the values come from the disk, and that the second
  // save kept the first entry.
  EXPECT_EQ(ws::Store(path).read("main"), (ws::Entry{5, 6, 700, 500, false}));
  EXPECT_EQ(ws::Store(path).read("task-a"), (ws::Entry{1, 1, 520, 780, false}));
  // Only the file itself is left: the temporary sibling was renamed away.
  int files = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(path.parent_path())) {
    ++files;
  }
  EXPECT_EQ(files, 1);
  std::filesystem::remove_all(tmpl);
}

TEST(WindowState, AFolderThatCannotBeMadeFailsTheSave) {
  // No folder can be created under /proc, even by root, so the save fails before it writes a file.
  ws::Store store("/proc/nivora-no/window-state.json");
  EXPECT_FALSE(store.save("main", {0, 0, 1, 1, false}).ok());
}

}  // namespace
