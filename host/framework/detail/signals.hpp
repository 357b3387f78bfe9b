// Toolkit wiring of the app: web context, asset scheme, IPC, window build.
#pragma once

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "host/framework/app.hpp"
#include "host/framework/window.hpp"

namespace framework::detail {

/// The bridge's hidden entry point, defined by the bridge entry script.
inline constexpr const char* kBridgeGlobal = "__NIVORA_IPC__";
/// The script message handler the bridge posts to.
inline constexpr const char* kHandlerName = "nivora";

Result<void, std::string> setup_context(App& app);
Result<std::unique_ptr<Window::Impl>, std::string> build_native_window(App& app,
                                                                       WindowOptions options);
void load_start_page(Window& window);
/// Sends the window's minimum and maximum content sizes as one hint set.
void apply_size_limits(Window::Impl& impl);
/// Resizes to a logical inner size; a window the user may not resize is held there.
void resize_logical(Window::Impl& impl, int width, int height);

/// Relays the view's button presses (for title-bar drags) and page title to the window.
void connect_view_relays(Window::Impl& impl);
/// Takes files dragged onto the view from other programs ("text/uri-list"):
/// sends the window "files:drop" events ("over" with the position, "leave",
/// "drop" with the local paths) and hands each dropped path to the app's
/// drop listener first. Drags inside the page stay WebKit's.
void connect_file_drops(Window::Impl& impl);
/// The one-line call that hands an event to the bridge's dispatcher.
std::string event_call(const std::string& name, const nlohmann::json& payload);
/// Whether `uri` is a page of the app's own origin.
bool is_app_page(const App& app, const std::string& uri);

}  // namespace framework::detail
