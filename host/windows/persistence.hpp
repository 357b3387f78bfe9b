// The window-state service in the running app: restores a window's saved
// frame when it is built and saves frames on quit and on close.
#pragma once

#include <optional>
#include <string>

#include "host/cmd_error.hpp"
#include "host/framework/app.hpp"
#include "host/windows/window_state.hpp"

namespace windows {

/// Start-up: manages the store under the app's configuration folder.
void manage_window_state(framework::App& app);

/// The saved entry of `label`; none for "capture", without a store or entry. Any thread.
std::optional<window_state::Entry> saved_entry(framework::App& app, const std::string& label);

/// Gives a just-built window its saved size and, when its title strip is on
/// a screen, its position and maximised state. Main thread.
void restore_window(framework::App& app, framework::Window& window,
                    const std::optional<window_state::Entry>& entry);

/// Saves one window's frame ("capture" is never saved). Main thread.
framework::Result<void, host::CmdError> save_window(framework::App& app, framework::Window& window);

/// Saves every open window; the first failure is answered, the rest still saved.
framework::Result<void, host::CmdError> save_all_windows(framework::App& app);

}  // namespace windows
