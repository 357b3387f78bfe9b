// The quit module in the running app: close requests, the quit key, the
// termination signals, and the commands that answer and end.
#pragma once

#include <nlohmann/json.hpp>

#include "host/cmd_error.hpp"
#include "host/framework/app.hpp"
#include "host/quit/exit.hpp"

namespace quit {

/// Start-up: manages the handshake and the exit steps; hooks the quit key
/// and the termination signals. Main thread, before `run`.
void install(framework::App& app, ExitSteps steps);
/// The exit steps over the real journal, window state and executable.
ExitSteps real_exit_steps(framework::App& app);

/// Ctrl+Q in any window: main is asked to quit, as by its own menu.
void on_quit_key(framework::App& app, const std::string& label);

/// The window-event hook's part: stops a close and asks "main".
void on_window_event(framework::App& app, framework::Window& window, framework::WindowEvent& event);

using Answer = framework::Result<nlohmann::json, host::CmdError>;
Answer main_close_ack(framework::App& app, const nlohmann::json& args);
Answer app_quit(framework::App& app);
Answer app_relaunch(framework::App& app, const nlohmann::json& args);

/// "plugin:event|emit_to": only "app:quit-requested" to "main", with
/// {"restart"} of null, [] or ["--safe-mode"]; the host's own flags dropped.
framework::Result<void, std::string> emit_to(framework::App& app, const nlohmann::json& args);

}  // namespace quit
