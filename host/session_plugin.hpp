// The "nivora-session" plugin in the host: its store managed by the app, its
// commands on the main thread, its change event to every window, and the
// window hooks that feed it closed and minimised windows.
#pragma once

#include "host/framework/app.hpp"
#include "host/plugins.hpp"

namespace plugins {

/// Creates the store and starts its one-second timer; fails when the timer
/// thread cannot start. The store lives as long as the app.
framework::Result<Handler, std::string> session_plugin(framework::App& app);

/// A closed window loses focus; a minimised main window may lock. Main thread.
void session_window_event(framework::App& app, framework::Window& window,
                          const framework::WindowEvent& event);

}  // namespace plugins
