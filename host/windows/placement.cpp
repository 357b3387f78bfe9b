// Role placement and fitting to the screen, in physical pixels.
#include "host/windows/placement.hpp"

#include <algorithm>
#include <cmath>

namespace windows::placement {

using geometry::Rect;
using geometry::Screen;

Screen placement_screen(const Scene& scene) {
  if (scene.main) {
    // A main frame that screen_of matches to no screen falls through to the current monitor.
    if (auto s = geometry::screen_of(scene.screens, *scene.main)) return *s;
  }
  if (scene.current) return *scene.current;
  if (!scene.screens.empty()) return scene.screens.front();
  return Screen{0, 0, 1920, 1080, 1};
}

Rect place(const RoleWindow& role, UiDir dir, const Scene& scene) {
  const Screen s = placement_screen(scene);
  const double w = role.width * s.scale, h = role.height * s.scale;
  if (role.role == Role::timer) {
    // The margin is logical: 24 on a screen of scale 2 keeps the timer 48 px from both edges. This
    // branch neither cascades nor clamps.
    const double margin = scene.timer_margin * s.scale;
    const double y = s.y + s.height - margin - h;
    const double x = dir == UiDir::rtl ? s.x + margin : s.x + s.width - margin - w;
    return {x, y, w, h};
  }
  const Rect base = scene.main ? *scene.main : Rect{s.x, s.y, s.width, s.height};
  double x = std::round(base.x + (base.width - w) * 0.5);
  double y = std::round(base.y + (base.height - h) * 0.5);
  // The lower bound is applied last, so a window larger than its screen starts at the screen's top
  // left corner and runs off the far side.
  x = std::max(s.x, std::min(x, s.x + s.width - w));
  y = std::max(s.y, std::min(y, s.y + s.height - h));
  return geometry::cascade({x, y, w, h}, scene.same_role, dir == UiDir::rtl,
                           scene.cascade_step * s.scale, s);
}

Fitted fit_to_screen(const Rect& target, const std::vector<Screen>& screens, const RoleWindow& role) {
  const auto s = geometry::screen_of(screens, target);
  if (!s || !role.min_size) return {std::nullopt, {target.x, target.y}};
  const double min_w = role.min_size->first * s->scale, min_h = role.min_size->second * s->scale;
  // The minimum wins over the screen: with a minimum of 360 on a screen 200 wide, a target of 100
  // becomes 360.
  const double w = std::min(std::max(target.width, min_w), std::max(s->width, min_w));
  const double h = std::min(std::max(target.height, min_h), std::max(s->height, min_h));
  Fitted out;
  if (std::abs(w - target.width) >= 1 || std::abs(h - target.height) >= 1) {
    out.resize = Rect{target.x, target.y, w, h};
  }
  // The clamp uses the fitted size, while resize keeps the target's own origin: a 1200 wide target
  // at -50 on a 1000 wide screen resizes at -50 and is positioned at 0.
  out.position = {std::max(s->x, std::min(target.x, s->x + s->width - w)),
                  std::max(s->y, std::min(target.y, s->y + s->height - h))};
  return out;
}

}  // namespace windows::placement
