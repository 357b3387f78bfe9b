// The quick-capture window: created once, hidden; shown by capture_show on
// the pointer's screen, hidden by capture_hide, a close or a focus loss.
#pragma once

#include <nlohmann/json.hpp>

#include "host/cmd_error.hpp"
#include "host/framework/app.hpp"

namespace windows {

/// Builds the hidden "capture" window unless one exists. Main thread: the
/// look-up and the build happen in one main-loop turn, so there is one.
framework::Result<void, host::CmdError> create_capture(framework::App& app);

/// The boot-time creation: a thread that takes the window-creation lock and
/// has the main thread build the window; a failure is one stderr line.
void create_capture_after_main(framework::App& app);

/// capture_show: "main" when the main window is in front, else "capture"
/// once the capture window is shown and focused. Main thread.
framework::Result<nlohmann::json, host::CmdError> capture_show(framework::App& app);
/// capture_hide: null. Main thread.
framework::Result<nlohmann::json, host::CmdError> capture_hide(framework::App& app);

/// Close requests hide the window; a focus loss hides it, after a short
/// grace when it was shown just before. Ignores every other window.
void on_capture_window_event(framework::App& app, framework::Window& window,
                             framework::WindowEvent& event);

}  // namespace windows
