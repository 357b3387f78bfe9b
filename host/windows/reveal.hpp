// Showing a hidden window: the reveal step and its fallback timer.
#pragma once

#include <string>

#include "host/cmd_error.hpp"
#include "host/framework/app.hpp"

namespace windows {

/// Shows `window` if it is hidden, focusing it unless it was built without
/// focus. Does nothing for "capture", nor for "main" after a hidden start.
/// Main thread.
framework::Result<void, host::CmdError> reveal_window(framework::App& app,
                                                      framework::Window& window);

/// Marks `label` to be shown without focus at its first reveal.
void open_unfocused(const std::string& label);
/// Drops the mark of a window that closed before its first reveal.
void forget_unfocused(const std::string& label);

/// After windowShowFallbackMs, reveals the window `label` if it still exists.
void schedule_show_fallback(framework::App& app, const std::string& label);

/// The fallback delay: the constant cut to whole milliseconds, never negative.
long long fallback_delay_ms(double k_value);

}  // namespace windows
