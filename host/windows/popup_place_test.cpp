/*
 * Checks the menu's rectangle for given owners, anchors and screens, and its rounding to whole
 * pixels, without opening a window. The two builders make requests: one for a plain menu of the
 * main window, one for the capture window's list picker. The table covers the side chosen, the
 * clamping, the scales and the cases without an answer; a separate test covers an anchor whose
 * centre is on no screen.
 */
#include "host/windows/popup_place.hpp"

#include <gtest/gtest.h>

namespace {

using windows::PopupScene;
using windows::PopupSurfaceRequest;
using windows::geometry::Rect;
using windows::geometry::Screen;

// The anchor and size are logical units relative to the owner. The entries are empty and the owner
// is main, so the menu is placed against its anchor.
PopupSurfaceRequest req(double ax, double ay, double aw, double ah, double w, double h,
                        windows::UiDir dir = windows::UiDir::ltr) {
  PopupSurfaceRequest r;
  r.request_id = "r";
  r.owner = "main";
  r.anchor = {ax, ay, aw, ah};
  r.width = w;
  r.height = h;
  r.dir = dir;
  r.payload = {{"entries", nlohmann::json::array()}};
  return r;
}

// One entry with another act is enough to lose the place beside the window, which is what
// second_act is for.
PopupSurfaceRequest picker(windows::UiDir dir, const char* second_act = "qaSetList") {
  auto r = req(100, 50, 20, 20, 100, 60, dir);
  r.owner = "capture";
  r.payload = {{"entries", nlohmann::json::array({{{"kind", "item"}, {"label", "A"}, {"act", "qaSetList"}},
                                                  {{"kind", "item"}, {"label", "B"}, {"act", second_act}}})}};
  return r;
}

TEST(PopupPlace, Table) {
  const Screen one{0, 0, 1000, 800, 1};
  const Screen left{0, 0, 1000, 800, 1}, right{1000, 0, 1000, 800, 1};
  const Screen hidpi{0, 0, 2000, 1600, 2};
  using windows::UiDir;
  struct Case {
    const char* name;
    PopupScene scene;
    PopupSurfaceRequest r;
    std::optional<Rect> expected;
  } cases[] = {
      {"below, right edges lined up", {{100, 100, 600, 400}, 1, {one}, {}}, req(200, 50, 40, 20, 150, 100),
       Rect{190, 176, 150, 100}},
      {"right to left: left edges lined up", {{100, 100, 600, 400}, 1, {one}, {}}, req(200, 50, 40, 20, 150, 100, UiDir::rtl),
       Rect{300, 176, 150, 100}},
      {"scale 2 places the anchor and sizes the menu", {{100, 200, 1200, 800}, 2, {hidpi}, {}}, req(10, 20, 0, 0, 50, 30),
       Rect{20, 252, 100, 60}},
      {"fits only above", {{0, 0, 1000, 800}, 1, {one}, {}}, req(100, 700, 20, 20, 100, 200),
       Rect{20, 494, 100, 200}},
      {"fits neither: below, pushed up", {{0, 0, 1000, 800}, 1, {one}, {}}, req(100, 100, 20, 20, 100, 750),
       Rect{20, 50, 100, 750}},
      {"pushed inside at the left edge", {{0, 0, 1000, 800}, 1, {one}, {}}, req(5, 10, 10, 10, 100, 50),
       Rect{0, 26, 100, 50}},
      {"wider than the work area", {{0, 0, 1000, 800}, 1, {one}, {}}, req(500, 10, 10, 10, 1500, 50),
       Rect{0, 26, 1000, 50}},
      {"a tiny menu is one pixel", {{0, 0, 1000, 800}, 1, {hidpi}, {}}, req(100, 100, 0, 0, 0.4, 0.4),
       Rect{99, 112, 1, 1}},
      {"centre on the shared edge goes right", {{990, 0, 100, 100}, 1, {left, right}, {}}, req(0, 10, 20, 20, 10, 10),
       Rect{1000, 36, 10, 10}},
      {"no monitors: the current one", {{0, 0, 100, 100}, 1, {}, one}, req(10, 10, 10, 10, 10, 10),
       Rect{10, 26, 10, 10}},
      {"no screen at all", {{0, 0, 100, 100}, 1, {}, {}}, req(10, 10, 10, 10, 10, 10), std::nullopt},
      {"scale 0", {{0, 0, 100, 100}, 0, {one}, {}}, req(10, 10, 10, 10, 10, 10), std::nullopt},
      {"capture list picker, ltr", {{200, 100, 300, 200}, 1, {one}, {}}, picker(UiDir::ltr),
       Rect{506, 130, 100, 60}},
      {"capture list picker, rtl", {{200, 100, 300, 200}, 1, {one}, {}}, picker(UiDir::rtl),
       Rect{94, 130, 100, 60}},
      {"capture menu of another act", {{200, 100, 300, 200}, 1, {one}, {}}, picker(UiDir::ltr, "other"),
       Rect{220, 176, 100, 60}},
  };
  // In the first case the anchor spans x 300 to 340 and ends at y 170, so the menu is at 340 - 150
  // = 190 and 170 + 6 = 176. The one pixel menu has an owner of scale 1 on a screen of scale 2:
  // the anchor stays at 100, 0.4 × 2 is raised to 1, and the gap is 12, which gives 99 and 112.
  for (const auto& c : cases) {
    EXPECT_EQ(windows::popup_rect(c.scene, c.r), c.expected) << c.name;
  }
}

TEST(PopupPlace, OverlapPicksTheScreenAndLaterWinsTies) {
  const Screen a{0, 0, 100, 100, 1}, b{200, 0, 100, 100, 1};
  // The anchor's centre lies in the gap; it overlaps both equally.
  auto r = req(90, 10, 120, 10, 10, 10);
  // The anchor spans 90 to 210, which covers 10 px of each screen, and its centre is 150.
  auto placed = windows::popup_rect({{0, 0, 10, 10}, 1, {a, b}, {}}, r);
  ASSERT_TRUE(placed);
  EXPECT_GE(placed->x, 200);
  r.anchor.width = 100;  // centre still in the gap, now overlapping only a
  r.anchor.x = 60;
  // The anchor now spans 60 to 160, which covers 40 px of a and none of b. The menu would start at
  // 150 and is clamped to 90.
  placed = windows::popup_rect({{0, 0, 10, 10}, 1, {a, b}, {}}, r);
  ASSERT_TRUE(placed);
  EXPECT_LT(placed->x, 100);
}

TEST(PopupPlace, RoundsSizeUpAndCornerDown) {
  // Floor goes down for negative corners too, so -3.2 becomes -4 and not -3.
  EXPECT_EQ(windows::popup_pixels({10.7, -3.2, 100.2, 50.0}), (windows::PopupPixels{10, -4, 101, 50}));
  // Values beyond the integer types stop at their limits, and a negative width becomes 0.
  EXPECT_EQ(windows::popup_pixels({1e12, -1e12, -5, 1e12}),
            (windows::PopupPixels{2147483647, -2147483647 - 1, 0, 4294967295u}));
}

}  // namespace
