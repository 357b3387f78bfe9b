// The window commands pages reach through the framework's window plugin.
#include "host/windows/window_plugin.hpp"

#include <utility>

namespace windows {
namespace {

using framework::Window;

// The window named by {"label"}, or null once the call has been refused.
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

void ask(framework::App& app, const std::string& command, framework::Invocation& call,
         bool (*query)(const Window&)) {
  if (Window* window = target(app, command, call)) call.respond(true, query(*window));
}

// {"label", "value"}: keep-above, refused where the display has none.
void set_keep_above(framework::App& app, const std::string& command, framework::Invocation& call) {
  const auto value = call.args.find("value");
  if (value == call.args.end() || !value->is_boolean()) {
    call.respond(false, "invalid args `value` for command `" + command + "`: expected a boolean");
    return;
  }
  Window* window = target(app, command, call);
  if (!window) return;
  if (!window->set_keep_above(value->get<bool>())) {
    call.respond(false,
                 nlohmann::json{{"code", "internal"},
                                {"message", "keep-on-top is not available on this display"}});
    return;
  }
  call.respond(true, nullptr);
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
  } else if (command == "hide") {
    act(app, command, call, [](Window& w) { w.hide(); });
  } else if (command == "is_visible") {
    ask(app, command, call, [](const Window& w) { return w.is_visible(); });
  } else if (command == "is_minimized") {
    ask(app, command, call, [](const Window& w) { return w.is_minimized(); });
  } else if (command == "close") {
    // The title bar's close: the same close request as the frame's, so main goes through the close handshake.
    act(app, command, call, [](Window& w) { w.request_close(); });
  } else if (command == "minimize") {
    act(app, command, call, [](Window& w) { w.minimize(); });
  } else if (command == "toggle_maximize" || command == "internal_toggle_maximize") {
    act(app, command, call, [](Window& w) { w.toggle_maximize(); });
  } else if (command == "is_maximized") {
    ask(app, command, call, [](const Window& w) { return w.is_maximized(); });
  } else if (command == "set_always_on_top") {
    set_keep_above(app, command, call);
  } else if (command == "start_dragging") {
    // A drag needs a button still held; without one there is nothing to move.
    if (Window* w = target(app, command, call)) call.respond(true, w->start_dragging());
  } else {
    call.respond(false, "Command plugin:window|" + command + " not found");
  }
}

}  // namespace windows
