// The settings every host-created window shares.
#pragma once

#include <functional>
#include <string>

#include "host/framework/app.hpp"

namespace windows {

/// A builder for a hidden, undecorated window `label` showing `url` (relative
/// to the app origin), on the first-frame background and language, with the
/// page guards, the desktop descriptor and the main page-load hook. Never
/// fails; the caller adds its size and builds it. Main thread.
framework::WindowOptions common_builder(framework::App& app, const std::string& label,
                                        const std::string& url);

/// The web process group of the role windows (not main, not the hidden
/// capture window): they share one process, so a crash there leaves the main
/// window running. A page joining a process that holds the hidden capture
/// page took input only after a delay, so the capture window keeps its own.
inline constexpr const char* kSecondaryProcesses = "secondary";

/// Managed only in end-to-end runs that measure start-up: called once the
/// main window has been revealed by its first page load.
struct FirstShowProbe {
  std::function<void()> notify;
};

/// The page-load hook: the first finished load of "main" reveals it and then
/// runs `after_main_shown` (where the capture window will be created).
void on_main_page_load(framework::App& app, framework::Window& window);

}  // namespace windows
