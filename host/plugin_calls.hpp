// How the host answers the calls of its library plugins: each command runs off
// the main thread and answers its page from there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/framework/app.hpp"
#include "plugins/nivora-db/plugin.hpp"
#include "plugins/nivora-secrets/backend.hpp"

namespace plugins {

/// Hands a job to a worker thread.
using Spawn = std::function<void(std::function<void()>)>;

/// Answers one command of a plugin (the part after "|").
using PluginCall = std::function<void(const std::string& command, framework::Invocation call)>;

/// Answers one "nivora-db" command. A name the plugin does not have is
/// refused at once; any other runs on `spawn` and resolves with the result,
/// or rejects with the plugin's error object or its refusal text.
void call_db(const Spawn& spawn, std::shared_ptr<nivora_db::DbState> state,
             const std::string& command, framework::Invocation call);

/// Answers one "nivora-secrets" command the same way; failures reject with
/// {"code", "message"}.
void call_secrets(const Spawn& spawn, std::shared_ptr<nivora_secrets::SecretBackend> backend,
                  const std::string& command, framework::Invocation call);

/// Answers "nivora-secrets" commands with `call_secrets` on a thread of their own,
/// one at a time in arrival order. A keyring's unlock prompt can hold a call for two
/// minutes; on that thread it holds no blocking-pool thread a database command needs.
/// The result may be called from any thread; its thread ends, after the calls still
/// queued, when the last copy is destroyed (never on that thread).
PluginCall secrets_calls(std::shared_ptr<nivora_secrets::SecretBackend> backend);

}  // namespace plugins
