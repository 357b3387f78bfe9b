// Start-up: the setup hook and the process entry.
#pragma once

#include <string>
#include <vector>

#include "host/framework/app.hpp"

namespace host {

enum class BuildIdentity { release, e2e };

/// The setup hook: launch state, "--quit", the main window and its show
/// fallback. Fails only when the main window cannot be built. Main thread.
framework::Result<void, std::string> setup_app(framework::App& app,
                                               const std::vector<std::string>& args);

/// Main window sizes from the constants, heights lowered to the monitor.
struct MainSizes {
  framework::LogicalSize size;
  framework::LogicalSize min;
};
MainSizes main_sizes(double monitor_height);

/// The process: builds the context, the app and its plugins, then runs the
/// main loop. Never returns.
[[noreturn]] void run(int argc, char** argv, BuildIdentity identity);

}  // namespace host
