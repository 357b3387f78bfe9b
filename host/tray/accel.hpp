// The global-shortcut service's accelerator text ("Control+Shift+Space")
// in GTK's form ("<Control><Shift>space"), which keybinder and menus read.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tray {

/// GTK's form of an accelerator, or none for a text the service never sends.
std::optional<std::string> gtk_accelerator(std::string_view accelerator);

/// The web UI's chord ("Ctrl+Shift+Space") in GTK's form, for menu hints.
std::optional<std::string> gtk_accelerator_of_chord(std::string_view chord);

/// The accelerator as a portal's preferred trigger ("CTRL+SHIFT+space"),
/// or none for a text the service never sends.
std::optional<std::string> portal_trigger(std::string_view accelerator);

}  // namespace tray
