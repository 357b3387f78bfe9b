/*
 * Checks edge snapping, the delayed re-snap and the fit-height plan without a real window or
 * timer. Snap positions are compared with hand-worked rectangles on an area of 1000 by 800. The
 * re-snap test joins a local follower table to a fake clock: each move goes through on_moved,
 * which leaves a callback with the clock, and advancing the clock runs those that are due. A
 * counter then shows whether a callback still held the latest generation.
 */
#include "host/windows/snap.hpp"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace {

using windows::Edge;
using windows::geometry::Point;
using windows::geometry::Rect;
using windows::geometry::Screen;
namespace snap = windows::snap;

TEST(Snap, NearestEdgeWithTieBreaksAndClamping) {
  const Screen s{0, 0, 1000, 800, 1};
  struct Case {
    const char* label;
    Rect r;
    Edge edge;
    Point position;
  } cases[] = {
      {"centred between left and right", {100, 300, 800, 200}, Edge::left, {0, 300}},
      {"nearer the right", {700, 300, 200, 200}, Edge::right, {800, 300}},
      {"top and bottom equal, both nearer", {400, 20, 200, 760}, Edge::top, {400, 0}},
      {"nearest the bottom", {300, 550, 200, 200}, Edge::bottom, {300, 600}},
      {"wider than the area, left", {-100, 300, 1200, 200}, Edge::left, {0, 300}},
      {"wider than the area, top keeps x at the left", {-50, 10, 1200, 200}, Edge::top, {0, 0}},
      {"hanging below, pulled up on the other axis", {-30, 700, 200, 200}, Edge::left, {0, 600}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto p = snap::plan(c.r, s);
    // In the last row the left side is 30 away and the bottom 100, so left is chosen. The other
    // axis is then clamped from y = 700 to 800 - 200 = 600.
    EXPECT_EQ(p.edge, c.edge);
    EXPECT_EQ(p.position, c.position);
  }
  // A gap of 10 is not touching, while 0.4 is below the half-pixel limit.
  EXPECT_FALSE(snap::plan({10, 300, 200, 200}, s).touching);
  EXPECT_TRUE(snap::plan({0.4, 300, 200, 200}, s).touching);
}

TEST(Snap, RightOfAWideWindowIsNotClampedToTheAreaStart) {
  const Screen s{0, 0, 1000, 800, 1};
  const auto p = snap::plan({-150, 300, 1200, 200}, s);
  EXPECT_EQ(p.edge, Edge::right);  // left 150 > right 50
  EXPECT_EQ(p.position.x, -200);
}

// A fake main loop: callbacks fire when the test advances the clock.
struct FakeClock {
  std::chrono::milliseconds now{0};
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> due;
  snap::Schedule schedule() {
    return [this](std::chrono::milliseconds d, std::function<void()> fn) {
      // Stores the absolute due time, so several short advances add up to one delay.
      due.emplace_back(now + d, std::move(fn));
    };
  }
  void advance(std::chrono::milliseconds by) {
    now += by;
    // The callbacks run inside this loop and must not schedule another one, since growing the
    // vector would invalidate the iteration.
    for (auto& [at, fn] : due) {
      // The slot is emptied before the callback runs, so a callback fires at most once. The entry
      // itself stays in the list.
      if (fn && at <= now) std::exchange(fn, nullptr)();
    }
  }
};

TEST(Snap, AFollowingWindowReSnapsOnceAfterTheLastMove) {
  snap::Followers table;
  FakeClock clock;
  int resnaps = 0;
  const auto move = [&](const char* label) {
    snap::on_moved(table, label, clock.schedule(), [&] { ++resnaps; });
  };
  move("compact");  // not following: nothing scheduled
  EXPECT_TRUE(clock.due.empty());

  table.follow("compact");
  move("compact");
  clock.advance(std::chrono::milliseconds(100));
  move("compact");
  clock.advance(std::chrono::milliseconds(100));
  EXPECT_EQ(resnaps, 0);  // the first move was superseded, the second is not due
  // The second move came at 100 ms, so its callback is due at 250 ms, exactly the time reached
  // here; the clock counts that as due.
  clock.advance(std::chrono::milliseconds(50));
  EXPECT_EQ(resnaps, 1);

  move("compact");
  table.forget("compact");  // released or destroyed before the delay
  clock.advance(std::chrono::milliseconds(200));
  EXPECT_EQ(resnaps, 1);

  table.follow("compact");
  move("compact");
  table.follow("compact");  // snapped again: generation back to 0
  // The pending callback holds generation 1, but the second follow set the table back to 0, so it
  // does not run.
  clock.advance(std::chrono::milliseconds(200));
  EXPECT_EQ(resnaps, 1);
}

TEST(Snap, FitPlanSaturatesHeightAndOrdersLimits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* label;
    windows::FitHeight req;
    double width, height;
  } cases[] = {
      {"no limits keeps the width", {120, {}, {}}, 300, 120},
      {"zero height", {0, {}, {}}, 300, 1},
      {"negative height", {-5, {}, {}}, 300, 1},
      {"not a number", {nan, {}, {}}, 300, 1},
      {"raised to minWidth", {100, 400, {}}, 400, 100},
      {"max applied after min", {100, 400, 300}, 300, 100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // Each case starts from 600 / 2 = 300 logical pixels, so another width in the table comes from
    // a limit.
    const auto plan = snap::fit_plan(600, 2, c.req);
    EXPECT_EQ(plan.width, c.width);
    EXPECT_EQ(plan.height, c.height);
    EXPECT_EQ(plan.min_size.has_value(), c.req.min_width.has_value());
    EXPECT_EQ(plan.max_size.has_value(), c.req.max_width.has_value());
  }
  // Limits that contradict each other are passed on as given; only the planned width settles the
  // conflict.
  const auto both = snap::fit_plan(600, 2, {100, 400, 300});
  EXPECT_EQ(both.min_size, (std::pair{400.0, 100.0}));
  EXPECT_EQ(both.max_size, (std::pair{300.0, 100.0}));
}

}  // namespace
