// Screens and rectangles in physical pixels, and the pure placement rules.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <vector>

namespace windows::geometry {

/// One monitor's work area, physical pixels, and its scale factor.
struct Screen {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  double scale = 1;
  bool operator==(const Screen&) const = default;
};

/// A window frame or any rectangle, physical pixels.
struct Rect {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
  bool operator==(const Rect&) const = default;
};

struct Point {
  double x = 0;
  double y = 0;
  bool operator==(const Point&) const = default;
};

/// The first screen holding the point (left/top edges in, right/bottom out),
/// else the only screen, else the nearest (earlier on ties).
std::optional<Screen> screen_at(const std::vector<Screen>& screens, double x, double y);

/// The first screen holding the centre, else the only screen, else the one
/// overlapping most (later on ties).
std::optional<Screen> screen_of(const std::vector<Screen>& screens, const Rect& r);

/// Orders screen a against b by the area each shares with `target`.
std::partial_ordering cmp_overlap_area(const Rect& target, const Screen& a, const Screen& b);

/// Moves `r` by (±step, +step) off the occupied origins, clamped into
/// `area`, at most 64 times. The size never changes.
Rect cascade(const Rect& r, const std::vector<Point>& occupied, bool leftward, double step,
             const Screen& area);

/// Whether the top `strip` logical pixels of `r` lie wholly on one screen.
bool title_strip_reachable(const Rect& r, const std::vector<Screen>& screens, double strip);

/// Rounds halves away from zero into the signed 32-bit range; NaN gives 0.
std::int32_t to_i32(double v);
/// Rounds halves away from zero into the unsigned 32-bit range; NaN gives 0.
std::uint32_t to_u32(double v);

}  // namespace windows::geometry
