// The app's monitors as placement screens.
#pragma once

#include <optional>
#include <vector>

#include "host/framework/app.hpp"
#include "host/windows/geometry.hpp"

namespace windows {

/// The height of the strip the user grabs a window by, logical pixels.
inline constexpr double kTitleStripPx = 36;

geometry::Screen to_screen(const framework::Monitor& m);
geometry::Rect to_rect(const framework::PhysicalRect& r);

/// Every monitor's work area; empty when the display cannot say. Main thread.
std::vector<geometry::Screen> screens_of(framework::App& app);

}  // namespace windows
