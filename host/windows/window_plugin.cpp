// The window commands pages reach through the framework's window plugin.
#include "host/windows/window_plugin.hpp"

#include <utility>

namespace windows {
namespace {

using framework::Window;

// The window named by the call's `label`, or null after answering the refusal.
Window* target(framework::App& app, const std::string& command, framework::Invocation& call) {
  const auto label = call.args.find("label");
  if (label == call.args.end() || !label->is_string()) {
    call.respond(false, "invalid args `label` for command `" + command + "`: expected a string");
    return nullptr;
  }
  Window* window = app.window(label->get<std::string>());
  if (!window) call.respond(false, "window not found");
  return window;
}

void act(framework::App& app, const std::string& command, framework::Invocation& call,
         void (*step)(Window&)) {
  if (Window* window = target(app, command, call)) {
    step(*window);
    call.respond(true, nullptr);
  }
}

}  // namespace

void call_window(framework::App& app, const std::string& command, framework::Invocation call) {
  if (command == "get_all_windows") {
    call.respond(true, app.labels());
  } else if (command == "show") {
    act(app, command, call, [](Window& w) { w.show(); });
  } else if (command == "unminimize") {
    act(app, command, call, [](Window& w) { w.unminimize(); });
  } else if (command == "set_focus") {
    act(app, command, call, [](Window& w) { w.focus(); });
  } else if (command == "minimize") {
    act(app, command, call, [](Window& w) { w.minimize(); });
  } else if (command == "toggle_maximize" || command == "internal_toggle_maximize") {
    act(app, command, call, [](Window& w) { w.toggle_maximize(); });
  } else if (command == "is_maximized") {
    if (Window* w = target(app, command, call)) call.respond(true, w->is_maximized());
  } else if (command == "start_dragging") {
    // A drag needs a button still held; without one there is nothing to move.
    if (Window* w = target(app, command, call)) call.respond(true, w->start_dragging());
  } else {
    call.respond(false, "Command plugin:window|" + command + " not found");
  }
}

}  // namespace windows
