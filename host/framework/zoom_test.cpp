/*
 * Checks the zoom stepping and the reading of zoom keys with one table of cases per test. Each row
 * holds the inputs and the expected result, and a loop passes it to the function under test. Both
 * functions depend on their arguments alone, so rows need no setup or order and a new case is just
 * a new row.
 */
#include "host/framework/zoom.hpp"

#include <gtest/gtest.h>

namespace framework {
namespace {

// Stepping holds at both ends and snaps a level between steps to a neighbour.
TEST(Zoom, StepsThroughTheLevels) {
  struct Case {
    const char* label;
    double from;
    ZoomKey key;
    double to;
  };
  // Rows starting on a level must leave it, not find it again. From 0.2 no level lies below, so
  // even stepping out lands on 0.5.
  const Case cases[] = {
      {"in from the page size", 1.0, ZoomKey::in, 1.1},
      {"out from the page size", 1.0, ZoomKey::out, 0.9},
      {"in at the top stays", 3.0, ZoomKey::in, 3.0},
      {"out at the bottom stays", 0.5, ZoomKey::out, 0.5},
      {"in from between steps", 1.2, ZoomKey::in, 1.25},
      {"out from between steps", 1.2, ZoomKey::out, 1.1},
      {"in from beyond the top", 4.0, ZoomKey::in, 3.0},
      {"out from below the bottom", 0.2, ZoomKey::out, 0.5},
      {"reset", 2.5, ZoomKey::reset, 1.0},
  };
  for (const auto& c : cases) {
    // The label names the failing row; EXPECT lets the remaining rows run.
    SCOPED_TRACE(c.label);
    EXPECT_DOUBLE_EQ(next_zoom(c.from, c.key), c.to);
  }
}

TEST(Zoom, ReadsTheKeysWithCtrlOnly) {
  struct Case {
    const char* label;
    const char* name;
    bool ctrl, shift, other;
    std::optional<ZoomKey> key;
  };
  // Shift is allowed with plus but not with minus.
  const Case cases[] = {
      {"Ctrl+=", "equal", true, false, false, ZoomKey::in},
      {"Ctrl+Shift+= types plus", "plus", true, true, false, ZoomKey::in},
      {"keypad plus", "KP_Add", true, false, false, ZoomKey::in},
      {"Ctrl+-", "minus", true, false, false, ZoomKey::out},
      {"Ctrl+0", "0", true, false, false, ZoomKey::reset},
      {"keypad 0", "KP_0", true, false, false, ZoomKey::reset},
      {"without Ctrl", "equal", false, false, false, std::nullopt},
      {"with Alt as well", "minus", true, false, true, std::nullopt},
      {"Ctrl+Shift+- is not zoom", "minus", true, true, false, std::nullopt},
      {"another key", "q", true, false, false, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(zoom_key_of(c.name, c.ctrl, c.shift, c.other), c.key);
  }
}

}  // namespace
}  // namespace framework
