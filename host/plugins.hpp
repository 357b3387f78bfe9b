// The plugins the host registers, in their fixed order, and their commands.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "host/context/authority.hpp"
#include "host/framework/app.hpp"
#include "host/framework/opener.hpp"

namespace plugins {

/// Answers one command of a plugin (the part after "|"), on the main thread.
/// The authority has allowed the call; `scope` is the caller's scope number.
using Handler = std::function<void(framework::App& app, const std::string& command,
                                   framework::Invocation call, std::optional<int> scope)>;

/// Plugins by name ("nivora-db"); managed state, filled at start-up only.
struct Registry {
  std::map<std::string, Handler, std::less<>> plugins;
};

/// Registers every plugin in order: single instance, deep links, the local
/// database "nivora-db", the session "nivora-session", window state, global
/// shortcut, launch at login ("--hidden"), dialogs, file system, opener, HTTP,
/// and the credential store "nivora-secrets". Fails with the text of a
/// plugin whose set-up failed; the app must not start then.
framework::Result<void, std::string> register_all(framework::App& app);

struct PluginKey {
  std::string plugin;
  std::string command;
};
/// "plugin:{plugin}|{command}" split in two; none for any other text.
std::optional<PluginKey> split_key(std::string_view key);

/// The opener plugin's answer to `command` with `args` from a window whose
/// grant carries `scope` (null: none): (true, null) once the system took the
/// URL, else (false, error). Only "open_url" of an http, https or mailto URL
/// inside the scope reaches the system, a mail link with a subject and a body
/// at most; a page cannot open files or hand URLs to other programs' schemes.
std::pair<bool, nlohmann::json> answer_opener(framework::Opener& opener,
                                              const context::Scope* scope,
                                              const std::string& command,
                                              const nlohmann::json& args);

/// Answers a plugin call that the authority allowed with `scope`. Main thread.
void dispatch(framework::App& app, framework::Invocation call, std::optional<int> scope);

}  // namespace plugins
