// Plugin registration in start-up order; each plugin's module adds itself here.
#include "host/plugins.hpp"

#include <utility>

#include "host/autostart.hpp"
#include "host/context/context.hpp"
#include "host/files/file_calls.hpp"
#include "host/framework/file_dialogs.hpp"
#include "host/framework/opener.hpp"
#include "host/framework/url.hpp"
#include "host/http/fetch.hpp"
#include "host/nav.hpp"
#include "host/plugin_calls.hpp"
#include "host/quit/wiring.hpp"
#include "host/session_plugin.hpp"
#include "host/tray/hotkey.hpp"
#include "host/windows/persistence.hpp"
#include "host/windows/sticky_family.hpp"
#include "host/windows/window_plugin.hpp"
#include "plugins/nivora-secrets/commands.hpp"
#include "plugins/nivora-secrets/libsecret_backend.hpp"

namespace plugins {

namespace {

Spawn pool_of(framework::App& app) {
  return [&app](std::function<void()> job) { app.blocking_pool().spawn(std::move(job)); };
}

// Set up once; every command then runs on the blocking pool.
framework::Result<Handler, std::string> db_plugin(framework::App& app) {
  const auto plugin = nivora_db::init_db_plugin(true);
  auto state = plugin.setup({framework::data_root(app.options().identifier),
                             framework::config_dir(), framework::temp_dir()});
  if (!state) return framework::err(std::move(state).error());
  std::shared_ptr<nivora_db::DbState> shared = std::move(state).value();
  // Copies report from the blocking pool; events leave from the main thread.
  shared->attach_progress = [&app](const nivora_db::CopyProgress& p) {
    nlohmann::json payload = {
        {"attachmentId", p.attachment_id}, {"copied", p.copied}, {"total", p.total}};
    framework::App::post_to_main(
        [&app, payload = std::move(payload)] { app.emit_all("attach:progress", payload); });
  };
  app.manage(shared);
  return Handler(
      [shared](framework::App& a, const std::string& command, framework::Invocation call,
               std::optional<int>) { call_db(pool_of(a), shared, command, std::move(call)); });
}

// The store opens nothing until its first call, so set-up cannot fail. Its
// commands run on a thread of their own, never on the blocking pool.
Handler secrets_plugin(framework::App& app) {
  std::shared_ptr<nivora_secrets::SecretBackend> backend =
      std::make_shared<nivora_secrets::LibsecretBackend>();
  app.manage(backend);
  return [calls = secrets_calls(backend)](framework::App&, const std::string& command,
                                          framework::Invocation call,
                                          std::optional<int>) { calls(command, std::move(call)); };
}

// Launch at login: the XDG autostart entry of this executable, with "--hidden".
Handler autostart_plugin() {
  return [](framework::App& a, const std::string& command, framework::Invocation call,
            std::optional<int>) {
    const auto config = framework::config_dir();
    if (!config) {
      call.respond(false, {{"code", "io"}, {"message", "no configuration folder"}});
      return;
    }
    const std::string& id = a.options().identifier;
    if (command == "is_enabled") {
      call.respond(true, host::autostart_enabled(*config, id));
      return;
    }
    if (command != "enable" && command != "disable") {
      call.respond(false, "Command plugin:autostart|" + command + " not found");
      return;
    }
    std::error_code ec;
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    auto done = ec ? framework::Result<void, std::string>(framework::err(ec.message()))
                   : host::set_autostart(*config, id, exe, command == "enable");
    if (!done) {
      call.respond(false, {{"code", "io"}, {"message", done.error()}});
      return;
    }
    call.respond(true, nullptr);
  };
}

// Answers on whatever thread finished the work; the responder may be called from any.
files::Answer answer_of(framework::Invocation& call) {
  return [respond = std::move(call.respond)](bool ok, nlohmann::json value) {
    respond(ok, std::move(value));
  };
}

// The save dialog; what it answers becomes the window's one writable path.
Handler dialog_plugin(framework::App& app) {
  std::shared_ptr<framework::SaveDialog> dialog = framework::make_native_save_dialog(app);
  app.manage(dialog);
  std::shared_ptr<framework::OpenDialog> open_dialog = framework::make_native_open_dialog(app);
  app.manage(open_dialog);
  return [dialog, open_dialog](framework::App& a, const std::string& command,
                               framework::Invocation call, std::optional<int>) {
    const auto scope = a.state<files::FileScope>();
    if (command == "open" && scope) {
      files::answer_open(*open_dialog, *scope, call.label, call.args, answer_of(call));
      return;
    }
    if (command != "save" || !scope) {
      call.respond(false, "Command plugin:dialog|" + command + " not found");
      return;
    }
    files::answer_save(*dialog, *scope, call.label, call.args, answer_of(call));
  };
}

// File writes, held to the path the window's save dialog just returned.
Handler fs_plugin() {
  return [](framework::App& a, const std::string& command, framework::Invocation call,
            std::optional<int>) {
    const auto scope = a.state<files::FileScope>();
    // The largest backup a person may open.
    constexpr std::uint64_t kReadMaxBytes = 32ULL * 1024 * 1024;
    if (scope && command == "stat") {
      files::answer_stat(*scope, call.label, call.args, pool_of(a), answer_of(call));
      return;
    }
    if (scope && command == "read_text_file") {
      files::answer_read_text(*scope, call.label, call.args, kReadMaxBytes, pool_of(a),
                              answer_of(call));
      return;
    }
    if (command != "write_file" || !scope) {
      call.respond(false, "Command plugin:fs|" + command + " not found");
      return;
    }
    files::answer_write(*scope, call.label, call.args, pool_of(a), answer_of(call));
  };
}

// An attachment's file with its default handler; a file that could run is
// shown in its folder instead. Only files inside the attachments folder.
void open_attachment(framework::App& a, framework::Invocation call) {
  const auto db = a.state<nivora_db::DbState>();
  const auto path = call.args.find("path");
  if (!db || path == call.args.end() || !path->is_string()) {
    call.respond(false, {{"code", "invalidArgument"}, {"message", "open_path: expected a path"}});
    return;
  }
  const std::string target = path->get<std::string>();
  auto size = db->attachments.stat(target);
  if (!size) {
    call.respond(false, nivora_db::to_json(size.error()));
    return;
  }
  if (!size.value()) {
    call.respond(false, {{"code", "io_error"}, {"message", "open_path: the file is missing"}});
    return;
  }
  if (framework::could_run(target)) {
    const auto revealer = a.state<framework::Revealer>();
    auto done = answer_of(call);
    revealer->reveal(target, [done](framework::Result<void, std::string> shown) {
      if (!shown) {
        done(false, {{"code", "internal"}, {"message", "open_path: " + shown.error()}});
        return;
      }
      done(true, nullptr);
    });
    return;
  }
  const auto opener = a.state<framework::Opener>();
  if (auto opened = opener->open_url(framework::file_uri(target)); !opened) {
    call.respond(false, {{"code", "internal"}, {"message", "open_path: " + opened.error()}});
    return;
  }
  call.respond(true, nullptr);
}

Handler opener_plugin() {
  return [](framework::App& a, const std::string& command, framework::Invocation call,
            std::optional<int> scope) {
    if (command == "open_path") {
      open_attachment(a, std::move(call));
      return;
    }
    if (command == "reveal_item_in_dir") {
      const auto revealer = a.state<framework::Revealer>();
      const auto granted = a.state<files::FileScope>();
      if (!revealer || !granted) {
        call.respond(false, {{"code", "internal"}, {"message", "the opener is not set up"}});
        return;
      }
      files::answer_reveal(*revealer, *granted, call.label, call.args, answer_of(call));
      return;
    }
    const auto opener = a.state<framework::Opener>();
    if (!opener) {
      call.respond(false, {{"code", "internal"}, {"message", "the opener is not set up"}});
      return;
    }
    const auto ctx = a.state<context::ApplicationContext>();
    const context::Scope* granted = ctx && scope ? ctx->authority.scope(*scope) : nullptr;
    auto [ok, value] = answer_opener(*opener, granted, command, call.args);
    call.respond(ok, std::move(value));
  };
}

// A request may only go where the window's grant lets it.
Handler http_plugin(framework::App& app) {
  auto client = std::make_shared<http::FetchClient>();
  app.manage(client);
  return [client](framework::App& a, const std::string& command, framework::Invocation call,
                  std::optional<int> scope) {
    if (command == "fetch") {
      const auto ctx = a.state<context::ApplicationContext>();
      const context::Scope* granted = ctx && scope ? ctx->authority.scope(*scope) : nullptr;
      const auto config = call.args.value("clientConfig", nlohmann::json());
      const auto url =
          config.is_object() ? config.value("url", nlohmann::json()) : nlohmann::json();
      if (!granted || !url.is_string() ||
          !context::scope_allows(*granted, url.get<std::string>(), "")) {
        call.respond(false, "url not allowed on the configured scope: " +
                                (url.is_string() ? url.get<std::string>() : std::string()));
        return;
      }
    }
    http::call_fetch(*client, command, call.args,
                     [respond = std::move(call.respond)](bool ok, nlohmann::json value) {
                       respond(ok, std::move(value));
                     });
  };
}

}  // namespace

std::pair<bool, nlohmann::json> answer_opener(framework::Opener& opener,
                                              const context::Scope* scope,
                                              const std::string& command,
                                              const nlohmann::json& args) {
  if (command != "open_url") return {false, "Command plugin:opener|" + command + " not found"};
  const auto url = args.find("url");
  if (url == args.end() || !url->is_string()) {
    return {false, "invalid args `url` for command `open_url`: expected a string"};
  }
  const auto parsed = framework::parse_url(url->get<std::string>());
  if (!parsed ||
      (parsed->scheme != "https" && parsed->scheme != "http" && parsed->scheme != "mailto")) {
    return {false,
            {{"code", "invalidArgument"}, {"message", "only https, http and mailto links open"}}};
  }
  // The window's grant decides which of those it may open; no grant, no link.
  if (!scope || !context::scope_allows(*scope, parsed->text, "")) {
    return {false,
            {{"code", "outside_scope"},
             {"message", "open_url: the link is outside this window's scope"}}};
  }
  if (!nav::external_link_allowed(*parsed)) {
    return {false, {{"code", "invalidArgument"}, {"message", nav::kMailKeysRefused}}};
  }
  if (auto opened = opener.open_url(url->get<std::string>()); !opened) {
    return {false, {{"code", "internal"}, {"message", opened.error()}}};
  }
  return {true, nullptr};
}

framework::Result<void, std::string> register_all(framework::App& app) {
  auto registry = std::make_shared<Registry>();
  // 1. single instance        (launch module)
  // 2. deep links             (launch module)
  // 3. "nivora-db"            (local database plugin), retention of failed writes on
  auto db = db_plugin(app);
  if (!db) return framework::err(db.error());
  registry->plugins.emplace("nivora-db", std::move(db.value()));
  // 4. "nivora-session"       (session plugin)
  auto session = session_plugin(app);
  if (!session) return framework::err(session.error());
  registry->plugins.emplace("nivora-session", std::move(session.value()));
  // 5. window state, every window but "capture"
  windows::manage_window_state(app);
  windows::sticky_family::manage(app);
  // 6. global shortcut
  registry->plugins.emplace("global-shortcut", [](framework::App& a, const std::string& command,
                                                  framework::Invocation call, std::optional<int>) {
    tray::call_hotkey(a, command, call.args, [respond = call.respond](tray::HotkeyAnswer answer) {
      respond(answer.ok, answer.value);
    });
  });
  // 7. launch at login with "--hidden"
  registry->plugins.emplace("autostart", autostart_plugin());
  // 8. dialogs, 9. file system: both held to the window's own save-dialog choice.
  auto file_scope = std::make_shared<files::FileScope>();
  // The grant listener: a picked or dropped file may be copied once as an attachment.
  if (auto state = app.state<nivora_db::DbState>()) {
    file_scope->on_allowed([state](const std::string& path) { state->attachments.grant(path); });
  }
  app.on_file_dropped = [file_scope](const std::string& label, const std::string& path) {
    file_scope->allow_read(label, path);
  };
  app.manage(file_scope);
  registry->plugins.emplace("dialog", dialog_plugin(app));
  registry->plugins.emplace("fs", fs_plugin());
  // 10. opener: the system opener, also used by the navigation guards.
  app.manage<framework::Opener>(
      std::shared_ptr<framework::Opener>(framework::make_system_opener()));
  app.manage<framework::Revealer>(
      std::shared_ptr<framework::Revealer>(framework::make_system_revealer()));
  registry->plugins.emplace("opener", opener_plugin());
  // 11. HTTP client: requests on threads of their own, no redirects.
  registry->plugins.emplace("http", http_plugin(app));
  // 12. "nivora-secrets"      (credential store for the web UI's secrets)
  registry->plugins.emplace(std::string(nivora_secrets::kPluginName), secrets_plugin(app));
  // The framework's window plugin: window labels and bringing a window forward.
  registry->plugins.emplace(
      "window", [](framework::App& a, const std::string& command, framework::Invocation call,
                   std::optional<int>) { windows::call_window(a, command, std::move(call)); });
  // The framework's event plugin: pages may only ask main to quit.
  registry->plugins.emplace("event", [](framework::App& a, const std::string& command,
                                        framework::Invocation call, std::optional<int>) {
    if (command != "emit_to") {
      call.respond(false, "Command plugin:event|" + command + " not found");
      return;
    }
    auto sent = quit::emit_to(a, call.args);
    if (!sent) {
      call.respond(false, sent.error());
      return;
    }
    call.respond(true, nullptr);
  });
  app.manage(registry);
  return {};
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
