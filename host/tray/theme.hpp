// Whether the bar behind the status item is light, from what the desktop says.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace tray {

/// The portal's colour scheme (0 none, 1 dark, 2 light) leads; else GTK's
/// dark preference. GNOME Shell's bar is dark whatever the scheme.
bool light_bar_of(std::string_view desktop, std::optional<std::uint32_t> portal_scheme,
                  bool gtk_prefers_dark);

/// Reports the bar's brightness now and whenever the desktop's colour
/// scheme changes. Main thread, once.
void watch_theme(std::function<void(bool light)> report);

}  // namespace tray
