// The framework's window commands ("plugin:window|…") that pages use today:
// the labels of the open windows, and bringing one window forward.
#pragma once

#include <string>

#include "host/framework/app.hpp"

namespace windows {

/// Answers one "plugin:window" command; the authority has already allowed
/// it. "get_all_windows" answers every window's label; "show", "unminimize"
/// "set_focus", "hide", "minimize", "toggle_maximize" and "close" (a close
/// request, as by the close button) take {"label"} and answer null;
/// "set_always_on_top" takes {"label", "value"} and fails with "internal"
/// where the display cannot keep windows on top; "is_visible" and
/// "is_minimized" take {"label"} and answer a boolean; all reject with
/// "window not found" for an unknown label. Other names are refused with the framework's not-found
/// text. Main thread.
void call_window(framework::App& app, const std::string& command, framework::Invocation call);

}  // namespace windows
