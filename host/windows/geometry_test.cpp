/*
 * Table-driven checks of the pure geometry functions: choosing a screen, stepping new windows off
 * occupied spots, testing whether a title strip can be reached, and rounding to 32 bits. Screen,
 * Rect and Point values go in and come back compared exactly, so no display is needed. Two
 * side-by-side 1000 by 800 screens serve as shared fixtures. Each table row runs under a trace
 * label that names it on failure, and a failed EXPECT lets the later rows run.
 */
#include "host/windows/geometry.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace {

using windows::geometry::Point;
using windows::geometry::Rect;
using windows::geometry::Screen;
namespace g = windows::geometry;

// These two screens share the edge x = 1000, which the half-open edge rule must give to exactly
// one of them.
const Screen kLeft{0, 0, 1000, 800, 1};
const Screen kRight{1000, 0, 1000, 800, 1};

// In the tie row the gap runs from 1000 to 1200, so x = 1100 is 100 from both screens and the
// earlier one must win. The point at y = 800 is outside kLeft but touches it, while the lower
// screen is 200 away.
TEST(Geometry, ScreenOfAPointUsesHalfOpenEdgesThenNearest) {
  const std::vector<Screen> two{kLeft, kRight};
  const Screen below{0, 1000, 1000, 800, 1};
  struct Case {
    const char* label;
    std::vector<Screen> screens;
    double x, y;
    std::optional<Screen> screen;
  } cases[] = {
      {"no screens", {}, 0, 0, std::nullopt},
      {"right edge belongs to the right screen", two, 1000, 10, kRight},
      {"bottom edge is outside", {kLeft, below}, 10, 800, kLeft},
      {"outside picks the nearest", two, 2500, 10, kRight},
      {"exactly between picks the first", {kLeft, Screen{1200, 0, 1000, 800, 1}}, 1100, 10, kLeft},
      {"a single screen answers anyway", {kRight}, -5000, -5000, kRight},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(g::screen_at(c.screens, c.x, c.y), c.screen);
  }
}

// The gap from 1000 to 1100 makes the centre miss both screens, which forces the overlap rule. A
// 200 wide rectangle at 950 shares 50 by 100 with each screen, a tie that goes to the later one.
// At 900 with width 220 the shares are 100 and 20 wide, so the left screen wins.
TEST(Geometry, ScreenOfARectUsesCentreThenLargestOverlapLaterOnTies) {
  const std::vector<Screen> gap{kLeft, Screen{1100, 0, 1000, 800, 1}};
  struct Case {
    const char* label;
    std::vector<Screen> screens;
    Rect r;
    std::optional<Screen> screen;
  } cases[] = {
      {"no screens", {}, {0, 0, 10, 10}, std::nullopt},
      {"centre inside", {kLeft, kRight}, {900, 0, 400, 100}, kRight},
      {"equal overlap picks the later", gap, {950, 0, 200, 100}, gap[1]},
      {"more overlap wins", gap, {900, 0, 220, 100}, kLeft},
      {"no overlap anywhere picks the last", gap, {5000, 5000, 10, 10}, gap[1]},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(g::screen_of(c.screens, c.r), c.screen);
  }
  // The rectangle shares 100 square pixels with kLeft and none with kRight, so the first screen
  // orders greater.
  EXPECT_TRUE(g::cmp_overlap_area({0, 0, 10, 10}, kLeft, kRight) > 0);
}

// An origin counts as occupied when both offsets are under one pixel: 0.5 and 0.9 collide, exactly
// 1 does not. In the clamped row 790 + 24 = 814 is cut to 1000 - 200 = 800, and 614 to 600. A
// window wider than the area is held at the left edge and can only step down.
TEST(Geometry, CascadeStepsOffOccupiedOrigins) {
  const Screen area{0, 0, 1000, 800, 1};
  const Rect start{100, 100, 200, 200};
  struct Case {
    const char* label;
    Rect r;
    std::vector<Point> occupied;
    bool leftward;
    Rect expected;
  } cases[] = {
      {"nothing occupied", start, {}, false, start},
      {"within a pixel is occupied", start, {{100.5, 99.1}}, false, {124, 124, 200, 200}},
      {"a whole pixel away is free", start, {{101, 100}}, false, start},
      {"right to left", start, {{100, 100}}, true, {76, 124, 200, 200}},
      {"a chain", start, {{100, 100}, {124, 124}}, false, {148, 148, 200, 200}},
      {"clamped inside", {790, 590, 200, 200}, {{790, 590}}, false, {800, 600, 200, 200}},
      {"wider than the area ends at its left",
       {0, 0, 1200, 100},
       {{0, 0}},
       false,
       {0, 24, 1200, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(g::cascade(c.r, c.occupied, c.leftward, 24, area), c.expected);
  }
  // More than 64 windows in the chain: it stops after the 64th move.
  std::vector<Point> chain;
  // Origins 0 to 70 lie one step apart, so each move lands on another occupied one and only the
  // limit ends the walk, at (64, 64).
  for (int i = 0; i <= 70; ++i) chain.push_back({i * 1.0, i * 1.0});
  EXPECT_EQ(g::cascade({0, 0, 10, 10}, chain, false, 1, {0, 0, 5000, 5000, 1}),
            (Rect{64, 64, 10, 10}));
}

// The strip is 36 logical pixels. At y = 780 it ends at 816, below 800. At scale 2 it is 72
// physical pixels, so 1540 ends at 1612 and misses, though an unscaled 1576 would fit. A window 10
// high needs only its own height: 790 + 10 = 800 still fits.
TEST(Geometry, TitleStripMustLieOnOneScreen) {
  const Screen hidpi{0, 0, 2000, 1600, 2};
  struct Case {
    const char* label;
    Rect r;
    std::vector<Screen> screens;
    bool reachable;
  } cases[] = {
      {"exactly fills the area", {0, 0, 1000, 800}, {kLeft}, true},
      {"strip below the bottom", {0, 780, 500, 400}, {kLeft}, false},
      {"past the right edge", {600, 0, 500, 400}, {kLeft}, false},
      {"strip scaled by the screen", {0, 1540, 500, 400}, {hidpi}, false},
      {"short window: its own height", {0, 790, 500, 10}, {kLeft}, true},
      {"no screens", {0, 0, 10, 10}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(g::title_strip_reachable(c.r, c.screens, 36), c.reachable);
  }
}

TEST(Geometry, RoundsHalvesAwayAndSaturates) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(g::to_i32(2.5), 3);
  EXPECT_EQ(g::to_i32(-2.5), -3);
  EXPECT_EQ(g::to_i32(1e12), INT32_MAX);
  EXPECT_EQ(g::to_i32(-1e12), INT32_MIN);
  EXPECT_EQ(g::to_i32(nan), 0);
  // A negative value clamps to 0 and must not wrap round to a huge unsigned size.
  EXPECT_EQ(g::to_u32(-4), 0u);
  EXPECT_EQ(g::to_u32(1e12), UINT32_MAX);
  EXPECT_EQ(g::to_u32(nan), 0u);
}

}  // namespace
