// The window commands that act on one window: snap, fit height, highlight
// and title.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/cmd_error.hpp"
#include "host/framework/app.hpp"
#include "host/windows/records.hpp"

namespace windows {

using Answer = framework::Result<nlohmann::json, host::CmdError>;

/// Moves `window` against its work area's nearest edge and tells it
/// "win:snapped". No edge, no move and no event where there is no monitor or
/// the display does not let windows place themselves. Main thread.
framework::Result<std::optional<Edge>, host::CmdError> snap_window(framework::App& app,
                                                                   framework::Window& window);

/// "snap_to_edge" on the calling window: {edge}.
Answer snap_to_edge(framework::App& app, const std::string& label, SnapMode mode, bool follow);
/// "window_fit_height" on the calling window: null.
Answer fit_height(framework::App& app, const std::string& label, const FitHeight& req);
/// "window_highlight": "win:highlight" to an open window; null either way.
Answer highlight(framework::App& app, const std::string& label);
/// "window_set_title" on the calling window, unchanged: null.
Answer set_title(framework::App& app, const std::string& label, const std::string& title);

}  // namespace windows
