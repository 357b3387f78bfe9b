// The window commands pages reach through the framework's window plugin.
#include "host/windows/window_plugin.hpp"

#include <utility>

namespace windows {
namespace {

using framework::Window;

void act(framework::App& app, const std::string& command, framework::Invocation& call,
         void (*step)(Window&)) {
  const auto label = call.args.find("label");
  if (label == call.args.end() || !label->is_string()) {
    call.respond(false, "invalid args `label` for command `" + command + "`: expected a string");
    return;
  }
  Window* window = app.window(label->get<std::string>());
  if (!window) {
    call.respond(false, "window not found");
    return;
  }
  step(*window);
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
  } else {
    call.respond(false, "Command plugin:window|" + command + " not found");
  }
}

}  // namespace windows
