// Monitors to screens.
#include "host/windows/screens.hpp"

namespace windows {

// The screen is the monitor's work area, so positions clamped to it stay inside that area. The
// values are filled by position, with the scale last.
geometry::Screen to_screen(const framework::Monitor& m) {
  const auto& a = m.work_area;
  return {static_cast<double>(a.x), static_cast<double>(a.y), static_cast<double>(a.width),
          static_cast<double>(a.height), static_cast<double>(m.scale)};
}

geometry::Rect to_rect(const framework::PhysicalRect& r) {
  return {static_cast<double>(r.x), static_cast<double>(r.y), static_cast<double>(r.width),
          static_cast<double>(r.height)};
}

// Keeps the order in which the app lists its monitors.
std::vector<geometry::Screen> screens_of(framework::App& app) {
  std::vector<geometry::Screen> out;
  for (const auto& m : app.monitors()) out.push_back(to_screen(m));
  return out;
}

}  // namespace windows
