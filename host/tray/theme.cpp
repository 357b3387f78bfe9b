// The bar's brightness from the desktop's colour scheme.
#include "host/tray/theme.hpp"

#include <cstdlib>
#include <utility>

#include "host/framework/desktop_scheme.hpp"

namespace tray {

bool light_bar_of(std::string_view desktop, std::optional<std::uint32_t> portal_scheme,
                  bool gtk_prefers_dark) {
  // A substring test, so a colon-separated list such as "ubuntu:GNOME" matches as well; the case
  // has to match.
  if (desktop.find("GNOME") != std::string_view::npos) return false;
  return !framework::prefers_dark({portal_scheme, gtk_prefers_dark});
}

void watch_theme(std::function<void(bool light)> report) {
  // getenv gives null for an unset variable, and a string_view cannot be built from null, hence
  // the empty string.
  framework::follow_desktop_scheme([report = std::move(report)](const framework::DesktopScheme& s) {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    report(light_bar_of(desktop ? desktop : "", s.portal, s.gtk_dark));
  });
}

}  // namespace tray
