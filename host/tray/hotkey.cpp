// keybinder grabs the key on the root window; a refused grab is "conflict".
#include "host/tray/hotkey.hpp"

#include <gdk/gdk.h>
#include <keybinder.h>

#include <map>
#include <memory>

#include "host/tray/accel.hpp"

namespace tray {
namespace {

struct Binding {
  framework::App* app;
  std::string accelerator;
};

struct HotkeyState {
  bool started = false;
  // GTK accelerator to the binding whose handler keybinder holds.
  std::map<std::string, std::unique_ptr<Binding>> bound;
};

void on_press(const char*, void* data) {
  const auto* b = static_cast<Binding*>(data);
  b->app->emit_to("main", "global-shortcut:pressed",
                  {{"shortcut", b->accelerator}, {"state", "Pressed"}});
}

HotkeyAnswer refuse(const char* code, const std::string& message) {
  return {false, {{"code", code}, {"message", message}}};
}

// keybinder grabs on X11 only; elsewhere the service is absent.
bool on_x11() {
  GdkDisplay* display = gdk_display_get_default();
  return display && std::string(G_OBJECT_TYPE_NAME(display)) == "GdkX11Display";
}

}  // namespace

HotkeyAnswer call_hotkey(framework::App& app, const std::string& command,
                         const nlohmann::json& args) {
  auto state = app.state<HotkeyState>();
  if (!state) {
    state = std::make_shared<HotkeyState>();
    app.manage(state);
  }
  if (command != "register" && command != "unregister" && command != "is_registered") {
    return refuse("not_implemented", "Command plugin:global-shortcut|" + command + " not found");
  }
  if (!args.contains("shortcut") || !args["shortcut"].is_string()) {
    return refuse("invalidArgument", "missing field `shortcut`");
  }
  const std::string accelerator = args["shortcut"].get<std::string>();
  const auto gtk = gtk_accelerator(accelerator);
  if (!gtk) return refuse("invalidArgument", "not an accelerator: " + accelerator);
  if (command == "is_registered") return {true, state->bound.count(*gtk) > 0};
  if (command == "unregister") {
    if (state->bound.erase(*gtk) > 0) keybinder_unbind_all(gtk->c_str());
    return {true, nullptr};
  }
  if (!on_x11()) return refuse("unsupported", "no global-shortcut service on this display");
  if (!state->started) {
    keybinder_init();
    state->started = true;
  }
  if (state->bound.count(*gtk) > 0) return {true, nullptr};
  auto binding = std::make_unique<Binding>(Binding{&app, accelerator});
  if (!keybinder_bind(gtk->c_str(), on_press, binding.get())) {
    return refuse("conflict", "another program holds " + accelerator);
  }
  state->bound.emplace(*gtk, std::move(binding));
  return {true, nullptr};
}

}  // namespace tray
