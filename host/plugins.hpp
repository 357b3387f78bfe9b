// The plugins the host registers, in their fixed order, and their commands.
#pragma once

#include <optional>

#include "host/framework/app.hpp"

namespace plugins {

/// Registers every plugin in order: single instance, deep links, the local
/// database "nivora-db", the session "nivora-session", window state, global
/// shortcut, launch at login ("--hidden"), dialogs, file system, opener, HTTP.
void register_all(framework::App& app);

/// Answers a "plugin:{name}|{command}" call that the authority allowed with
/// `scope`. Main thread.
void dispatch(framework::App& app, framework::Invocation call, std::optional<int> scope);

}  // namespace plugins
