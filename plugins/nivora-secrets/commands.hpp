// The commands of the "nivora-secrets" plugin as plain functions over JSON, so tests
// call them directly and the host only wires them to IPC (README.md has the wire shapes).
#pragma once

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

#include "plugins/nivora-secrets/backend.hpp"
#include "plugins/nivora-secrets/secret_error.hpp"

namespace nivora_secrets {

inline constexpr std::string_view kPluginName = "nivora-secrets";

/// {"name"} → the stored text, or null when there is none.
SecretResult<nlohmann::json> handle_get(SecretBackend& backend, const nlohmann::json& args);
/// {"name", "value"} → null once the credential store holds the value.
SecretResult<nlohmann::json> handle_set(SecretBackend& backend, const nlohmann::json& args);
/// {"name"} → null; removing a name that has no entry succeeds.
SecretResult<nlohmann::json> handle_remove(SecretBackend& backend, const nlohmann::json& args);
/// {"prefix"} → how many names were removed. Stops at the first failed removal, which is
/// the answer; names removed before it stay removed.
SecretResult<nlohmann::json> handle_remove_all(SecretBackend& backend, const nlohmann::json& args);
/// {"prefix"?} → the stored names starting with the prefix, sorted by byte, each once.
SecretResult<nlohmann::json> handle_names(SecretBackend& backend, const nlohmann::json& args);

bool is_secrets_command(std::string_view command);

/// Runs one command on the calling thread (the host calls it on the plugin's own worker).
/// Answers nothing for a name that is not a command of this plugin. A failure writes
/// "[nivora-secrets] {command} failed: {code}" to standard error, never a name or value;
/// an exception becomes "internal".
std::optional<SecretResult<nlohmann::json>> dispatch(SecretBackend& backend,
                                                     std::string_view command,
                                                     const nlohmann::json& args);

}  // namespace nivora_secrets
