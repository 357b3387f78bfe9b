// keybinder grabs the key on the root window where X11 allows it (a refused
// grab is "conflict"); elsewhere the GlobalShortcuts portal binds it.
#include "host/tray/hotkey.hpp"

#include <gdk/gdk.h>
#include <keybinder.h>

#include <map>
#include <memory>

#include "host/tray/accel.hpp"
#include "host/tray/shortcut_portal.hpp"

namespace tray {
namespace {

// The heap address goes to keybinder as callback data, so the binding must stay put for as long as
// its handler is held.
struct Binding {
  framework::App* app;
  std::string accelerator;
};

struct HotkeyState {
  bool started = false;
  bool portal_only = false;  // end-to-end runs on X11 reach the portal path this way
  // GTK accelerator to the binding whose handler keybinder holds.
  std::map<std::string, std::unique_ptr<Binding>> bound;
  // GTK accelerator to the service's text, for the portal's bindings.
  std::map<std::string, std::string> portal;
};

// keybinder's own key string is ignored: the page gets back the text it registered, such as
// "Control+Shift+Space", not the GTK form "<Control><Shift>space".
void on_press(const char*, void* data) {
  const auto* b = static_cast<Binding*>(data);
  b->app->emit_to("main", "global-shortcut:pressed",
                  {{"shortcut", b->accelerator}, {"state", "Pressed"}});
}

HotkeyAnswer refuse(const char* code, const std::string& message) {
  return {false, {{"code", code}, {"message", message}}};
}

// keybinder grabs on X11 only.
bool on_x11() {
  // With no default display this is false, and registration then takes the portal path.
  GdkDisplay* display = gdk_display_get_default();
  return display && std::string(G_OBJECT_TYPE_NAME(display)) == "GdkX11Display";
}

std::shared_ptr<HotkeyState> state_of(framework::App& app) {
  auto state = app.state<HotkeyState>();
  if (!state) {
    state = std::make_shared<HotkeyState>();
    app.manage(state);
  }
  return state;
}

HotkeyAnswer grab(framework::App& app, HotkeyState& state, const std::string& gtk,
                  const std::string& accelerator) {
  // keybinder_init has to run before the first bind; doing it here means a run that only uses the
  // portal never calls it.
  if (!state.started) {
    keybinder_init();
    state.started = true;
  }
  // A repeated registration succeeds without a second grab, so one press is reported once.
  if (state.bound.count(gtk) > 0) return {true, nullptr};
  auto binding = std::make_unique<Binding>(Binding{&app, accelerator});
  // On refusal nothing is stored and the binding is freed on return, so the same accelerator can
  // be tried again later.
  if (!keybinder_bind(gtk.c_str(), on_press, binding.get())) {
    return refuse("conflict", "another program holds " + accelerator);
  }
  // Moving the pointer leaves the Binding at the address keybinder already holds.
  state.bound.emplace(gtk, std::move(binding));
  return {true, nullptr};
}

}  // namespace

void use_hotkey_portal(framework::App& app) { state_of(app)->portal_only = true; }

void call_hotkey(framework::App& app, const std::string& command, const nlohmann::json& args,
                 const std::function<void(HotkeyAnswer)>& done) {
  const auto state = state_of(app);
  // The command is checked before its arguments, so an unknown one answers "not_implemented"
  // whatever it carries.
  if (command != "register" && command != "unregister" && command != "is_registered") {
    return done(
        refuse("not_implemented", "Command plugin:global-shortcut|" + command + " not found"));
  }
  // contains is false for anything but an object, so null arguments are refused here too.
  if (!args.contains("shortcut") || !args["shortcut"].is_string()) {
    return done(refuse("invalidArgument", "missing field `shortcut`"));
  }
  const std::string accelerator = args["shortcut"].get<std::string>();
  const auto gtk = gtk_accelerator(accelerator);
  if (!gtk) return done(refuse("invalidArgument", "not an accelerator: " + accelerator));
  if (command == "is_registered") {
    return done({true, state->bound.count(*gtk) > 0 || state->portal.count(*gtk) > 0});
  }
  // Both maps are tried, and an accelerator that is in neither still answers ok.
  if (command == "unregister") {
    if (state->bound.erase(*gtk) > 0) keybinder_unbind_all(gtk->c_str());
    if (const auto it = state->portal.find(*gtk); it != state->portal.end()) {
      // The portal side keys its sessions by the service's text, hence the stored value and not
      // the GTK key.
      portal_unbind(app, it->second);
      state->portal.erase(it);
    }
    return done({true, nullptr});
  }
  if (on_x11() && !state->portal_only) return done(grab(app, *state, *gtk, accelerator));
  // The answer may come after this call returns, so the lambda owns copies and a share of the
  // state. The accelerator counts as registered only once the answer is ok.
  portal_bind(app, accelerator, [state, gtk = *gtk, accelerator, done](PortalAnswer answer) {
    if (answer.ok) state->portal[gtk] = accelerator;
    done({answer.ok, std::move(answer.value)});
  });
}

}  // namespace tray
