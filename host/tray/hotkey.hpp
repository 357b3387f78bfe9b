// The global-shortcut service (keybinder on X11, else the desktop's
// GlobalShortcuts portal): register, unregister and ask about one
// accelerator; a press reaches "main" as "global-shortcut:pressed"
// {shortcut, state: "Pressed"}.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/framework/app.hpp"

namespace tray {

struct HotkeyAnswer {
  bool ok = true;
  nlohmann::json value;
};

/// Answers "register", "unregister" and "is_registered" with {"shortcut"}
/// through `done`, called once on the main thread (later for a portal's
/// answer). Main thread.
void call_hotkey(framework::App& app, const std::string& command, const nlohmann::json& args,
                 const std::function<void(HotkeyAnswer)>& done);

/// Binds through the portal even on X11, for end-to-end runs of that path.
void use_hotkey_portal(framework::App& app);

}  // namespace tray
