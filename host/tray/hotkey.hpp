// The global-shortcut service on X11 (keybinder): register, unregister and
// ask about one accelerator; a press reaches "main" as
// "global-shortcut:pressed" {shortcut, state: "Pressed"}.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "host/framework/app.hpp"

namespace tray {

struct HotkeyAnswer {
  bool ok = true;
  nlohmann::json value;
};

/// Answers "register", "unregister" and "is_registered" with {"shortcut"}.
/// Main thread.
HotkeyAnswer call_hotkey(framework::App& app, const std::string& command,
                         const nlohmann::json& args);

}  // namespace tray
