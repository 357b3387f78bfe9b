// What the windows module does on window events: following windows re-snap
// after a move; a closed window stops following, leaves the unfocused set
// and has its frame saved.
#pragma once

#include "host/framework/app.hpp"

namespace windows {

/// The window-event hook's part. Main thread.
void watch(framework::App& app, framework::Window& window, const framework::WindowEvent& event);

}  // namespace windows
