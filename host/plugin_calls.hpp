// How the host answers the calls of its library plugins: each command runs on
// a pool thread and answers its page from there.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "host/framework/app.hpp"
#include "plugins/nivora-db/plugin.hpp"
#include "plugins/nivora-secrets/backend.hpp"

namespace plugins {

/// Hands a job to the blocking pool.
using Spawn = std::function<void(std::function<void()>)>;

/// Answers one "nivora-db" command. A name the plugin does not have is
/// refused at once; any other runs on `spawn` and resolves with the result,
/// or rejects with the plugin's error object or its refusal text.
void call_db(const Spawn& spawn, std::shared_ptr<nivora_db::DbState> state,
             const std::string& command, framework::Invocation call);

/// Answers one "nivora-secrets" command the same way; failures reject with
/// {"code", "message"}.
void call_secrets(const Spawn& spawn, std::shared_ptr<nivora_secrets::SecretBackend> backend,
                  const std::string& command, framework::Invocation call);

}  // namespace plugins
