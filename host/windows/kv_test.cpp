/*
 * Checks the nested constant reader against the real embedded table, so changing one of these
 * constants also means changing the expected number here. One test walks paths that end in a
 * number, the other pins the exact text of the fatal error.
 */
#include "host/windows/kv.hpp"

#include <gtest/gtest.h>

#include "host/k/k.hpp"

namespace {

TEST(WindowsKv, WalksNestedMembers) {
  EXPECT_EQ(windows::kv::at("timerWin", {"heights", "running"}), 132.0);
  EXPECT_EQ(windows::kv::at("timerWin", {"maxW"}), 480.0);
  EXPECT_EQ(windows::kv::at("stickyWin", {"minH"}), 220.0);
  // An empty path reads the row's own value, which here is a plain number.
  EXPECT_EQ(windows::kv::at("captureWidthPx", {}), 600.0);
}

// The rows fail in different ways: a path that stops on an object, an absent member, a step into
// something that has no such member, and an unknown row. All must give the same message form.
TEST(WindowsKv, FailsFatallyNamingTheWholePath) {
  struct Case {
    const char* key;
    std::initializer_list<std::string_view> path;
    const char* message;
  } cases[] = {
      {"timerWin", {"heights"}, "K.timerWin.heights is missing from k.json"},
      {"timerWin", {"heights", "paused"}, "K.timerWin.heights.paused is missing from k.json"},
      {"taskWin", {"w", "x"}, "K.taskWin.w.x is missing from k.json"},
      {"noSuchRow", {"w"}, "K.noSuchRow.w is missing from k.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    try {
      (void)windows::kv::at(c.key, c.path);
      // Reached only when the call did not throw. It records a failure and lets the remaining rows
      // run.
      ADD_FAILURE() << "no error";
    } catch (const k::FatalError& e) {
      EXPECT_STREQ(e.what(), c.message);
    }
  }
}

}  // namespace
