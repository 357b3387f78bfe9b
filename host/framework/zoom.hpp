// Text size keys of every window: the zoom levels Ctrl+=, Ctrl+- and Ctrl+0
// step through. The web view binds none of them itself.
#pragma once

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

namespace framework {

enum class ZoomKey { in, out, reset };

/// The levels a window steps through; 1 is the page's own size.
inline constexpr std::array<double, 13> kZoomLevels{0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                                    1.25, 1.5,  1.75, 2.0, 2.5, 3.0};

/// The next level from `current`: the nearest step beyond it, held at the
/// ends; reset gives 1. A level between steps moves to the neighbouring one.
inline double next_zoom(double current, ZoomKey key) {
  constexpr double kSlack = 0.001;
  switch (key) {
    case ZoomKey::reset:
      return 1.0;
    case ZoomKey::in: {
      const auto* it = std::find_if(kZoomLevels.begin(), kZoomLevels.end(),
                                    [&](double l) { return l > current + kSlack; });
      return it == kZoomLevels.end() ? kZoomLevels.back() : *it;
    }
    case ZoomKey::out: {
      double below = kZoomLevels.front();
      for (const double level : kZoomLevels) {
        if (level < current - kSlack) below = level;
      }
      return below;
    }
  }
  return current;
}

/// The zoom key a key press names, from its key name as GDK spells it
/// ("equal", "plus", "KP_Add", "minus", "KP_Subtract", "0", "KP_0") and
/// whether Ctrl, Shift or another modifier is held. Plus may need Shift.
inline std::optional<ZoomKey> zoom_key_of(std::string_view name, bool ctrl, bool shift,
                                          bool other) {
  if (!ctrl || other) return std::nullopt;
  if (name == "plus" || name == "KP_Add" || (!shift && name == "equal")) return ZoomKey::in;
  if (shift) return std::nullopt;
  if (name == "minus" || name == "KP_Subtract") return ZoomKey::out;
  if (name == "0" || name == "KP_0") return ZoomKey::reset;
  return std::nullopt;
}

}  // namespace framework
