/*
 * Checks the size, limits and flags that the role lookup returns, and the inner-size limits worked
 * out from them. The first test compares seven roles field by field with a table written out here,
 * so a changed constant for one of them has to be changed in this table too. The second passes
 * records from the same lookup to the two limit functions, covering a fixed height, a role without
 * limits and a plain minimum.
 */
#include "host/windows/role_window.hpp"

#include <gtest/gtest.h>

namespace {

using windows::Role;

TEST(RoleWindow, EachRoleOpensWithItsTableRow) {
  struct Case {
    Role role;
    double w, h;
    // Empty braces in a row mean the role sets no such limit; the comparison of optionals then
    // fails if the lookup returns a value.
    std::optional<std::pair<double, double>> min;
    std::optional<double> max_w;
    // The rows fill these flags by position, so a new flag in the middle would shift the ones
    // after it.
    bool resizable, maximizable, minimizable, on_top, honour, fixed;
  } cases[] = {
      {Role::main, 1360, 800, std::pair{1280.0, 768.0}, {}, true, true, true, false, true, false},
      {Role::sticky, 320, 440, std::pair{240.0, 220.0}, {}, true, false, true, false, true, false},
      {Role::stickySmart,
       320,
       440,
       std::pair{240.0, 220.0},
       {},
       true,
       false,
       true,
       false,
       true,
       false},
      {Role::compact, 380, 560, std::pair{280.0, 360.0}, {}, true, false, true, true, true, false},
      {Role::timer, 300, 132, std::pair{260.0, 124.0}, 480.0, true, false, false, true, true, true},
      {Role::task, 520, 780, std::pair{360.0, 480.0}, {}, true, false, true, false, true, false},
      {Role::capture, 600, 200, {}, {}, false, false, false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(windows::role_name(c.role)));
    const auto s = windows::role_window(c.role);
    EXPECT_EQ(s.role, c.role);
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
    EXPECT_EQ(s.min_size, c.min);
    EXPECT_EQ(s.max_width, c.max_w);
    EXPECT_EQ(s.resizable, c.resizable);
    EXPECT_EQ(s.maximizable, c.maximizable);
    EXPECT_EQ(s.minimizable, c.minimizable);
    EXPECT_EQ(s.always_on_top, c.on_top);
    EXPECT_EQ(s.honour_keep_on_top, c.honour);
    EXPECT_EQ(s.fixed_height, c.fixed);
    // Only the timer stays off the taskbar; the capture window is built apart.
    EXPECT_EQ(s.skip_taskbar, c.role == Role::timer);
  }
}

TEST(RoleWindow, TimerLimitsKeepItsHeightAndCaptureHasNone) {
  const auto timer = windows::role_window(Role::timer);
  // The timer's own minimum is 260 by 124, but its fixed height puts 132 in place of 124. With 132
  // in the upper limit as well, the height cannot change and the width ranges from 260 to 480.
  EXPECT_EQ(windows::min_inner_size(timer), (std::pair{260.0, 132.0}));
  EXPECT_EQ(windows::max_inner_size(timer), (std::pair{480.0, 132.0}));
  const auto capture = windows::role_window(Role::capture);
  EXPECT_FALSE(windows::min_inner_size(capture));
  EXPECT_FALSE(windows::max_inner_size(capture));
  // Without a fixed height the role's minimum passes through: 480, not the opening height of 780.
  EXPECT_EQ(windows::min_inner_size(windows::role_window(Role::task)), (std::pair{360.0, 480.0}));
}

}  // namespace
