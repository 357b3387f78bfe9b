/*
 * Checks the choice of screen, the placement of task and timer windows and the fitting of a
 * target, with plain numbers and no real window. Scenes are built as aggregates in member order,
 * so the fourth value is the origins of the role's other windows, and the cascade step and timer
 * margin keep their default of 24. Expected frames rest on the task role's size of 520 × 780 and
 * minimum of 360 × 480.
 */
#include "host/windows/placement.hpp"

#include <gtest/gtest.h>

namespace {

using windows::Role;
using windows::UiDir;
using windows::geometry::Rect;
using windows::geometry::Screen;
namespace p = windows::placement;

TEST(Placement, ScreenPrefersMainThenCurrentThenFirstThenDefault) {
  const Screen a{0, 0, 1000, 800, 1}, b{1000, 0, 1000, 800, 2};
  // Main lies on b while the current monitor is a, so this fails if the two are asked in the wrong
  // order.
  EXPECT_EQ(p::placement_screen({Rect{1100, 0, 200, 200}, {a, b}, a, {}}), b);
  EXPECT_EQ(p::placement_screen({std::nullopt, {a, b}, b, {}}), b);
  EXPECT_EQ(p::placement_screen({std::nullopt, {a, b}, std::nullopt, {}}), a);
  EXPECT_EQ(p::placement_screen({}), (Screen{0, 0, 1920, 1080, 1}));
}

TEST(Placement, RoleWindowsCentreOnMainAndCascade) {
  const Screen s{0, 0, 1920, 1080, 1};
  const auto task = windows::role_window(Role::task);
  struct Case {
    const char* label;
    p::Scene scene;
    UiDir dir;
    Rect expected;
  } cases[] = {
      {"centred on the screen without main",
       {std::nullopt, {s}, s, {}},
       UiDir::ltr,
       {700, 150, 520, 780}},
      {"centred on main",
       {Rect{100, 100, 1000, 900}, {s}, s, {}},
       UiDir::ltr,
       {340, 160, 520, 780}},
      {"second cascades right",
       {std::nullopt, {s}, s, {{700, 150}}},
       UiDir::ltr,
       {724, 174, 520, 780}},
      {"second cascades left in rtl",
       {std::nullopt, {s}, s, {{700, 150}}},
       UiDir::rtl,
       {676, 174, 520, 780}},
      {"clamped into a small screen",
       {Rect{0, 0, 400, 300}, {s}, s, {}},
       UiDir::ltr,
       {0, 0, 520, 780}},
  };
  // Centred on the screen, x is (1920 - 520) / 2 = 700 and y is (1080 - 780) / 2 = 150. On main at
  // 100, 100 they are 100 + 240 and 100 + 60. A taken origin shifts the window by 24 down and by
  // 24 towards the reading direction.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(p::place(task, c.dir, c.scene), c.expected);
  }
  // The step is scaled to the screen.
  const Screen hidpi{0, 0, 3840, 2160, 2};
  const Rect first = p::place(task, UiDir::ltr, {std::nullopt, {hidpi}, hidpi, {}});
  // The first window's origin is passed as taken, so the second moves by 24 × 2 = 48 px.
  const Rect second =
      p::place(task, UiDir::ltr, {std::nullopt, {hidpi}, hidpi, {{first.x, first.y}}});
  EXPECT_EQ(second.x - first.x, 48);
  EXPECT_EQ(second.width, 1040);
}

TEST(Placement, TimerDocksToTheBottomCornerOfItsDirection) {
  const Screen s{0, 0, 3840, 2160, 2};
  const auto timer = windows::role_window(Role::timer);
  const Rect ltr = p::place(timer, UiDir::ltr, {std::nullopt, {s}, s, {}});
  EXPECT_EQ(ltr.x + ltr.width, 3840 - 48);
  EXPECT_EQ(ltr.y + ltr.height, 2160 - 48);
  const Rect rtl = p::place(timer, UiDir::rtl, {std::nullopt, {s}, s, {}});
  EXPECT_EQ(rtl.x, 48);
}

TEST(Placement, FitRaisesToTheMinimumLowersToTheAreaAndMovesInside) {
  const Screen s{0, 0, 1000, 800, 1};
  const auto task = windows::role_window(Role::task);  // at least 360 × 480
  struct Case {
    const char* label;
    Rect target;
    std::vector<Screen> screens;
    std::optional<Rect> resize;
    windows::geometry::Point position;
  } cases[] = {
      {"fits already", {10, 10, 520, 780}, {s}, std::nullopt, {10, 10}},
      {"below the minimum", {10, 10, 300, 300}, {s}, Rect{10, 10, 360, 480}, {10, 10}},
      {"larger than the area", {-50, 0, 1200, 900}, {s}, Rect{-50, 0, 1000, 800}, {0, 0}},
      {"half a pixel off stays", {0, 0, 520.5, 780}, {s}, std::nullopt, {0, 0}},
      {"hanging off the right", {900, 0, 520, 780}, {s}, std::nullopt, {480, 0}},
      {"no screens: unclamped", {-5000, 0, 10, 10}, {}, std::nullopt, {-5000, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The fit for the oversized target cuts 1200 × 900 to 1000 × 800 and moves -50 to 0. The one
    // hanging off the right keeps its size and moves to 1000 - 520 = 480.
    const auto fitted = p::fit_to_screen(c.target, c.screens, task);
    EXPECT_EQ(fitted.resize, c.resize);
    EXPECT_EQ(fitted.position, c.position);
  }
  // A work area smaller than the minimum keeps the minimum.
  const auto tiny = p::fit_to_screen({0, 0, 100, 100}, {Screen{0, 0, 200, 200, 1}}, task);
  // Stops here when no resize was given, since the next line reads through the optional.
  ASSERT_TRUE(tiny.resize);
  EXPECT_EQ(tiny.resize->width, 360);
  EXPECT_EQ(tiny.position, (windows::geometry::Point{0, 0}));
}

}  // namespace
