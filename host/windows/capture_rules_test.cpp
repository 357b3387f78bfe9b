/*
 * Checks the capture window's rules with plain values, so no display or real window is needed. The
 * choice of window and the placement run through tables of named cases, while the focus-loss rules
 * are asserted directly. Table rows fill Facts and Scene by position, so reordering the fields of
 * those structs changes what the rows mean. A failed EXPECT does not end its test, so the
 * remaining rows still run.
 */
#include "host/windows/capture_rules.hpp"

#include <gtest/gtest.h>

namespace {

using namespace windows::capture;
using windows::geometry::Rect;
using windows::geometry::Screen;

TEST(CaptureRules, DecidesMainOnlyWhenTheMainWindowIsKnownToBeInFront) {
  struct Case {
    const char* name;
    Facts facts;
    Target want;
  };
  // The baseline: no answer about the capture window, and main visible, not minimised and focused.
  // Most rows below differ from it in one answer.
  const Facts front{std::nullopt, true, true, false, true};
  const Case cases[] = {
      {"main visible, focused, not minimised", front, Target::main},
      {"capture visible", {true, true, true, false, true}, Target::capture},
      {"capture visibility unreadable counts as hidden", {std::nullopt, true, true, false, true},
       Target::main},
      {"capture hidden", {false, true, true, false, true}, Target::main},
      {"no main window", {std::nullopt, false, std::nullopt, std::nullopt, std::nullopt},
       Target::capture},
      {"main hidden", {std::nullopt, true, false, false, true}, Target::capture},
      {"main visibility unreadable", {std::nullopt, true, std::nullopt, false, true},
       Target::capture},
      {"main minimised", {std::nullopt, true, true, true, true}, Target::capture},
      {"minimised unreadable counts as not", {std::nullopt, true, true, std::nullopt, true},
       Target::main},
      {"main not focused", {std::nullopt, true, true, false, false}, Target::capture},
      {"focus unreadable", {std::nullopt, true, true, false, std::nullopt}, Target::capture},
  };
  for (const auto& c : cases) EXPECT_EQ(decide(c.facts), c.want) << c.name;
}

TEST(CaptureRules, PlacesOnThePointersScreenInItsScale) {
  // Work areas side by side in physical pixels; the second starts where the first ends, at x 1920.
  const Screen one{0, 0, 1920, 1040, 1};
  const Screen two{1920, 0, 3840, 2100, 2};
  struct Case {
    const char* name;
    Scene scene;
    std::optional<Rect> want;
  };
  // First row: the pointer picks the second screen, so the width is 600 * 2 = 1200 and the height
  // 200 / 1 * 2 = 400. Then x is 1920 + (3840 - 1200) / 2 = 3240 and y is (2100 - 400) / 2 = 850.
  // In the second row the height of 400 belongs to a scale-2 window, so it becomes 200 on the
  // scale-1 screen.
  const Case cases[] = {
      {"scale-2 pointer, scale-1 window of 200 px",
       {{one, two}, {{2500, 300}}, one, 200, 1, 600},
       Rect{1920 + 1320, 850, 1200, 400}},
      {"scale-1 pointer", {{one, two}, {{10, 10}}, two, 400, 2, 600}, Rect{660, 420, 600, 200}},
      {"narrow work area keeps the left edge",
       {{{100, 50, 400, 300, 1}}, {{120, 60}}, std::nullopt, 200, 1, 600},
       Rect{100, 100, 600, 200}},
      {"no pointer: the window's monitor", {{one, two}, std::nullopt, two, 200, 1, 600},
       Rect{1920 + 1320, 850, 1200, 400}},
      {"no pointer, no monitor: the first screen", {{two, one}, std::nullopt, std::nullopt, 200, 1, 600},
       Rect{1920 + 1320, 850, 1200, 400}},
      {"no screens", {{}, {{10, 10}}, std::nullopt, 200, 1, 600}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(place(c.scene), c.want) << c.name;
}

TEST(CaptureRules, FocusLossHidesAtOnceOrAfterTheGrace) {
  using std::chrono::milliseconds;
  EXPECT_EQ(after_focus_loss(true, true, milliseconds(10)), BlurStep::stop);
  EXPECT_EQ(after_focus_loss(false, false, milliseconds(10)), BlurStep::stop);
  EXPECT_EQ(after_focus_loss(false, true, milliseconds(100)), BlurStep::wait);
  // Exactly the grace period, which pins the inclusive bound.
  EXPECT_EQ(after_focus_loss(false, true, milliseconds(250)), BlurStep::hide);
  EXPECT_EQ(after_focus_loss(false, true, milliseconds(2000)), BlurStep::hide);
  EXPECT_EQ(after_focus_loss(false, true, std::nullopt), BlurStep::hide);
  EXPECT_TRUE(hide_after_grace(true, false));
  EXPECT_FALSE(hide_after_grace(true, true));
  EXPECT_FALSE(hide_after_grace(false, false));
}

}  // namespace
