// Plugin registration in start-up order; each plugin's module adds itself here.
#include "host/plugins.hpp"

#include "host/framework/opener.hpp"

namespace plugins {

void register_all(framework::App& app) {
  auto registry = std::make_shared<Registry>();
  // 1. single instance        (launch module)
  // 2. deep links             (launch module)
  // 3. "nivora-db"            (local database plugin), retention of failed writes on
  // 4. "nivora-session"       (session plugin)
  // 5. window state, every window but "capture"
  // 6. global shortcut
  // 7. launch at login with "--hidden"
  // 8. dialogs
  // 9. file system
  // 10. opener: the system opener, also used by the navigation guards.
  app.manage<framework::Opener>(
      std::shared_ptr<framework::Opener>(framework::make_system_opener()));
  // 11. HTTP client
  app.manage(registry);
}

std::optional<PluginKey> split_key(std::string_view key) {
  constexpr std::string_view prefix = "plugin:";
  if (key.substr(0, prefix.size()) != prefix) return std::nullopt;
  key.remove_prefix(prefix.size());
  const auto bar = key.find('|');
  if (bar == std::string_view::npos || bar == 0 || bar + 1 == key.size()) return std::nullopt;
  return PluginKey{std::string(key.substr(0, bar)), std::string(key.substr(bar + 1))};
}

void dispatch(framework::App& app, framework::Invocation call, std::optional<int> scope) {
  const auto key = split_key(call.cmd);
  const auto registry = app.state<Registry>();
  if (!key) {
    call.respond(false, "Command " + call.cmd + " not found");
    return;
  }
  const Handler* handler = nullptr;
  if (registry) {
    if (auto it = registry->plugins.find(key->plugin); it != registry->plugins.end()) {
      handler = &it->second;
    }
  }
  if (!handler) {
    call.respond(false, "plugin " + key->plugin + " is not available yet");
    return;
  }
  (*handler)(app, key->command, std::move(call), scope);
}

}  // namespace plugins
