// Screen queries, cascade and title-strip checks over physical pixels.
#include "host/windows/geometry.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace windows::geometry {
namespace {

// Right and bottom edges are excluded, so a point on the border between two adjoining screens
// belongs to one of them.
bool holds(const Screen& s, double x, double y) {
  return s.x <= x && x < s.x + s.width && s.y <= y && y < s.y + s.height;
}

double overlap(const Rect& r, const Screen& s) {
  // Clamped at zero per axis; otherwise two negative extents would multiply into a positive area
  // for a screen that is diagonally apart.
  const double w = std::max(0.0, std::min(r.x + r.width, s.x + s.width) - std::max(r.x, s.x));
  const double h = std::max(0.0, std::min(r.y + r.height, s.y + s.height) - std::max(r.y, s.y));
  return w * h;
}

double squared_distance(const Screen& s, double x, double y) {
  // Zero along an axis where the point lies within the screen's span, so only the distance outside
  // counts.
  const double dx = std::max({s.x - x, 0.0, x - (s.x + s.width)});
  const double dy = std::max({s.y - y, 0.0, y - (s.y + s.height)});
  return dx * dx + dy * dy;
}

template <class T>
T saturate(double v) {
  // NaN would fail both range checks below and reach the cast, which is undefined for it.
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  // Range is checked before the cast, because converting an out-of-range double is undefined. For
  // the unsigned type, negatives become 0.
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(r);
}

}  // namespace

std::optional<Screen> screen_at(const std::vector<Screen>& screens, double x, double y) {
  if (screens.empty()) return std::nullopt;
  for (const auto& s : screens) {
    if (holds(s, x, y)) return s;
  }
  if (screens.size() == 1) return screens.front();
  const Screen* best = &screens.front();
  for (const auto& s : screens) {
    // Strictly less, so the earlier screen wins a tie.
    if (squared_distance(s, x, y) < squared_distance(*best, x, y)) best = &s;
  }
  return *best;
}

std::partial_ordering cmp_overlap_area(const Rect& target, const Screen& a, const Screen& b) {
  return overlap(target, a) <=> overlap(target, b);
}

// The screen holding the rectangle's centre wins even if another overlaps more; overlap decides
// when the centre is on none. If nothing overlaps, all areas tie at zero and the last screen is
// returned.
std::optional<Screen> screen_of(const std::vector<Screen>& screens, const Rect& r) {
  if (screens.empty()) return std::nullopt;
  const double cx = r.x + r.width * 0.5, cy = r.y + r.height * 0.5;
  for (const auto& s : screens) {
    if (holds(s, cx, cy)) return s;
  }
  if (screens.size() == 1) return screens.front();
  const Screen* best = &screens.front();
  for (const auto& s : screens) {
    // Greater or equal: the later screen wins a tie.
    if (cmp_overlap_area(r, s, *best) >= 0) best = &s;
  }
  return *best;
}

Rect cascade(const Rect& r, const std::vector<Point>& occupied, bool leftward, double step,
             const Screen& area) {
  Rect at = r;
  const auto taken = [&occupied](const Rect& p) {
    return std::any_of(occupied.begin(), occupied.end(), [&p](const Point& o) {
      // Positions less than one pixel apart on both axes count as the same place.
      return std::abs(o.x - p.x) < 1 && std::abs(o.y - p.y) < 1;
    });
  };
  // Clamping can pin the rectangle in a corner where it stops moving, so the count is what ends
  // the loop there; the result may then still be an occupied position. With step 30 and (100, 100)
  // taken, the next try is (130, 130), or (70, 130) leftward.
  for (int moves = 0; moves < 64 && taken(at); ++moves) {
    at.x += leftward ? -step : step;
    at.y += step;
    // The max comes last, so a rectangle larger than the area keeps its left and top edges inside.
    at.x = std::max(area.x, std::min(at.x, area.x + area.width - at.width));
    at.y = std::max(area.y, std::min(at.y, area.y + area.height - at.height));
  }
  return at;
}

bool title_strip_reachable(const Rect& r, const std::vector<Screen>& screens, double strip) {
  return std::any_of(screens.begin(), screens.end(), [&](const Screen& s) {
    // The strip is logical: 40 at scale 2 is 80 physical pixels, capped at the window's height.
    // Its full width must fit on one screen, so a strip spanning two screens does not count.
    const double h = std::min(s.scale * strip, r.height);
    return r.x >= s.x && r.y >= s.y && r.x + r.width <= s.x + s.width && r.y + h <= s.y + s.height;
  });
}

std::int32_t to_i32(double v) { return saturate<std::int32_t>(v); }
std::uint32_t to_u32(double v) { return saturate<std::uint32_t>(v); }

}  // namespace windows::geometry
