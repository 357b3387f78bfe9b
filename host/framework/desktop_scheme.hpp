// The desktop's light or dark preference: the Settings portal's colour
// scheme when a portal answers, else GTK's own dark preference.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace framework {

/// The portal's "color-scheme": 0 no preference, 1 dark, 2 light; none when
/// no portal answered. `gtk_dark` is GTK's dark preference as the desktop
/// set it (xsettings, settings.ini), not as this program overrides it.
struct DesktopScheme {
  std::optional<std::uint32_t> portal;
  bool gtk_dark = false;
};

/// Whether the desktop wants dark: the portal's dark or light leads; no
/// preference or no portal keeps GTK's own.
bool prefers_dark(const DesktopScheme& scheme);

/// Calls `listener` with the current scheme now and after every change. The
/// first call starts the watcher, which also keeps GTK's dark preference
/// (what the web views' "prefers-color-scheme" reads) in line with the
/// portal. Main thread; the watcher lives as long as the process.
void follow_desktop_scheme(std::function<void(const DesktopScheme&)> listener = {});

}  // namespace framework
