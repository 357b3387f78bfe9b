// The status item: an AppIndicator with the web UI's menu model as its menu.
// Menu choices go to the main window as "tray:action" {id}.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "host/cmd_error.hpp"
#include "host/framework/app.hpp"

namespace tray {

/// Registers the state, writes the glyphs and builds the item. Main thread.
framework::Result<void, std::string> create(framework::App& app);

/// Brings the glyph in line with the light-bar flag; never fails.
void refresh_icon(framework::App& app);

/// Shows, un-minimises and focuses "main"; nothing without it.
void show_main(framework::App& app);

/// {"light": bool} sets the light-bar flag; anything else is ignored.
void on_taskbar_theme(framework::App& app, const std::string& payload);

/// The host command tray_set_model.
framework::Result<nlohmann::json, host::CmdError> set_model(framework::App& app,
                                                            const nlohmann::json& model);

/// Whether a panel shows the item now: a watcher took it, or an XEmbed
/// tray holds its fallback icon. Main thread.
bool shows(framework::App& app);

}  // namespace tray
