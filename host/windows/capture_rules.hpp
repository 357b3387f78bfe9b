// The capture window's pure rules: whether the main window is in front,
// where the window goes, and what a focus loss does.
#pragma once

#include <chrono>
#include <optional>
#include <vector>

#include "host/windows/geometry.hpp"

namespace windows::capture {

/// Answers to the window questions; none when a question failed or, for
/// the capture window, when there is no capture window.
struct Facts {
  std::optional<bool> capture_visible;
  bool main_exists = false;
  std::optional<bool> main_visible;
  std::optional<bool> main_minimized;
  std::optional<bool> main_focused;
};

enum class Target { main, capture };

/// "main" only when the capture window is hidden and the main window is
/// known to be visible, not minimised and focused.
Target decide(const Facts& facts);

struct Scene {
  std::vector<geometry::Screen> screens;
  std::optional<geometry::Point> pointer;
  std::optional<geometry::Screen> current;  // the monitor the window is on
  double inner_height = 0;                  // physical, at the window's scale
  double window_scale = 1;
  double width_px = 600;  // logical width
};

/// The screen under the pointer, else the window's monitor, else the first.
std::optional<geometry::Screen> target_screen(const Scene& scene);

/// The frame (physical pixels) centred in the target screen's work area,
/// kept inside it from the left and top; none without any screen.
std::optional<geometry::Rect> place(const Scene& scene);

using Millis = std::chrono::milliseconds;
inline constexpr Millis kBlurGrace{250};

enum class BlurStep { stop, hide, wait };

/// Right after a focus loss: nothing when the window has the focus or is
/// hidden; hide at once when it was shown long ago (or never by show);
/// else wait out the grace.
BlurStep after_focus_loss(bool focused, bool visible, std::optional<Millis> since_shown);

/// After the grace: hide only a visible window still without the focus.
bool hide_after_grace(bool visible, bool focused);

}  // namespace windows::capture
