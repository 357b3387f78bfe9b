// Where a new role window goes, and how a target is fitted to its screen.
#pragma once

#include <optional>
#include <vector>

#include "host/windows/geometry.hpp"
#include "host/windows/labels.hpp"
#include "host/windows/role_window.hpp"

namespace windows::placement {

/// What the role placement looks at; all physical pixels.
struct Scene {
  std::optional<geometry::Rect> main;       // the main window's frame
  std::vector<geometry::Screen> screens;    // of the new window
  std::optional<geometry::Screen> current;  // the new window's monitor
  std::vector<geometry::Point> same_role;   // origins of the role's other windows
  double cascade_step = 24;                 // logical
  double timer_margin = 24;                 // logical
};

/// The screen a new window is placed on: main's, else the current monitor,
/// else the first, else 1920×1080 at the origin with scale 1.
geometry::Screen placement_screen(const Scene& scene);

/// The role's own placement: centred on main (or the screen) and cascaded,
/// or the timer's bottom corner (bottom-left for rtl).
geometry::Rect place(const RoleWindow& role, UiDir dir, const Scene& scene);

/// A target fitted to its screen: the size raised to the role's minimum and
/// lowered to the work area (never below the minimum), then moved inside.
struct Fitted {
  std::optional<geometry::Rect> resize;  // set when a side changed by 1 px or more
  geometry::Point position;
};

/// `screens` empty or no minimum: the target's own origin, unclamped.
Fitted fit_to_screen(const geometry::Rect& target, const std::vector<geometry::Screen>& screens,
                     const RoleWindow& role);

}  // namespace windows::placement
