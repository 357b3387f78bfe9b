// The capture window's pure rules.
#include "host/windows/capture_rules.hpp"

#include <algorithm>
#include <cmath>

namespace windows::capture {

// Unknown answers lean different ways: an unreadable capture visibility counts as hidden and an
// unreadable minimised state as not minimised, but main's visibility and focus must be known to be
// true.
Target decide(const Facts& f) {
  const bool capture_hidden = f.capture_visible != true;
  const bool main_in_front = f.main_exists && f.main_visible == true &&
                             f.main_minimized != true && f.main_focused == true;
  return capture_hidden && main_in_front ? Target::main : Target::capture;
}

std::optional<geometry::Screen> target_screen(const Scene& s) {
  if (s.pointer) {
    // screen_at falls back to the nearest screen, so with a pointer this fails only when the list
    // is empty.
    if (auto at = geometry::screen_at(s.screens, s.pointer->x, s.pointer->y)) return at;
  }
  if (s.current) return s.current;
  if (!s.screens.empty()) return s.screens.front();
  return std::nullopt;
}

namespace {

double round_away(double v) { return std::round(v); }

// Centred, then kept from overflowing the right/bottom, then the left/top.
double centred(double start, double span, double size) {
  double at = round_away(start + (span - size) / 2);
  // The order matters when size exceeds span: start 100, span 400, size 600 gives 0, then -100
  // here, then 100 from the max, so the left or top edge stays visible.
  at = std::min(at, start + span - size);
  return std::max(at, start);
}

}  // namespace

std::optional<geometry::Rect> place(const Scene& s) {
  const auto screen = target_screen(s);
  if (!screen) return std::nullopt;
  const double scale = s.window_scale > 0 ? s.window_scale : 1;
  const double w = s.width_px * screen->scale;
  // Physical height goes to logical and back at the target's scale: 400 at scale 2 becomes 200 at
  // scale 1.
  const double h = s.inner_height / scale * screen->scale;
  return geometry::Rect{centred(screen->x, screen->width, w), centred(screen->y, screen->height, h),
                        round_away(w), round_away(h)};
}

BlurStep after_focus_loss(bool focused, bool visible, std::optional<Millis> since_shown) {
  if (focused || !visible) return BlurStep::stop;
  // The bound is inclusive: exactly 250 ms hides at once.
  if (!since_shown || *since_shown >= kBlurGrace) return BlurStep::hide;
  return BlurStep::wait;
}

bool hide_after_grace(bool visible, bool focused) { return visible && !focused; }

}  // namespace windows::capture
