// The secrets plugin's one error type: a code the web UI switches on, and a message that
// never holds a secret value.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "host/common/result.hpp"

namespace nivora_secrets {

using common::Result;

// Spelled like the wire strings.
enum class SecretCode {
  // The arguments or the name were refused; nothing was read or written.
  invalid_argument,
  // No credential store answered, or it failed; the web UI keeps the value in memory.
  unavailable,
  // The credential store is locked and was not unlocked.
  locked,
  // A fault of our own.
  internal,
};

std::string_view code_text(SecretCode code);

struct SecretError {
  SecretCode code = SecretCode::internal;
  std::string message;

  static SecretError make(SecretCode code, std::string message);
};

/// {"code", "message"}.
nlohmann::json to_json(const SecretError& error);

template <class T>
using SecretResult = Result<T, SecretError>;

/// The message of a refused name.
inline constexpr std::string_view kInvalidName = "invalid secret name";

}  // namespace nivora_secrets
