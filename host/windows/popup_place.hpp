// Where the menu surface goes beside its owner's anchor, and how big it is.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/framework/app.hpp"
#include "host/windows/geometry.hpp"
#include "host/windows/popup_records.hpp"

namespace windows {

/// What placing reads of the owner: its frame, its scale and the screens.
struct PopupScene {
  geometry::Rect owner;
  double scale = 1;
  std::vector<geometry::Screen> screens;
  std::optional<geometry::Screen> current;
};

/// The surface's rectangle in physical pixels, or none without a usable screen.
std::optional<geometry::Rect> popup_rect(const PopupScene& scene, const PopupSurfaceRequest& r);

/// A rectangle as whole pixels: the size rounded up, the corner down.
struct PopupPixels {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const PopupPixels&) const = default;
};
PopupPixels popup_pixels(const geometry::Rect& r);

/// `popup_rect` over the owner window; none where windows cannot place
/// themselves (native Wayland) or the owner cannot be measured. Main thread.
std::optional<geometry::Rect> popup_surface_rect(framework::App& app, framework::Window& owner,
                                                 const PopupSurfaceRequest& r);

/// Sizes, then moves the surface; fails when the display refuses the move.
common::Result<void, std::string> place_popup_surface(framework::Window& surface,
                                                      const geometry::Rect& r);

}  // namespace windows
