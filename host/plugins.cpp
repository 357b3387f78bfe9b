// Plugin registration in start-up order; each plugin's module adds itself here.
#include "host/plugins.hpp"

#include "host/framework/opener.hpp"

namespace plugins {

void register_all(framework::App& app) {
  // 1. single instance        (launch module)
  // 2. deep links             (launch module)
  // 3. "nivora-db"            (local database plugin)
  // 4. "nivora-session"       (session plugin)
  // 5. window state, without "capture"
  // 6. global shortcut
  // 7. launch at login with "--hidden"
  // 8. dialogs
  // 9. file system
  // 10. opener: the system opener, also used by the navigation guards.
  app.manage<framework::Opener>(
      std::shared_ptr<framework::Opener>(framework::make_system_opener()));
  // 11. HTTP client
}

void dispatch(framework::App&, framework::Invocation call, std::optional<int>) {
  const std::string plugin = call.cmd.substr(7, call.cmd.find('|') - 7);
  call.respond(false, "plugin " + plugin + " is not available yet");
}

}  // namespace plugins
