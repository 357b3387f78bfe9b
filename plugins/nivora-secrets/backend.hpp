// The credential store as the secrets plugin sees it: named text values, one entry per
// name. The real one is the Secret Service (libsecret_backend.hpp); tests use the fake.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "host/common/result.hpp"
#include "plugins/nivora-secrets/secret_error.hpp"

namespace nivora_secrets {

/// Callers pass names already checked by is_valid_secret_name(). No error message holds
/// a value. Each implementation says which threads may call it.
class SecretBackend {
 public:
  virtual ~SecretBackend() = default;

  /// The value stored under `name`, or none when there is no entry.
  virtual SecretResult<std::optional<std::string>> get(const std::string& name) = 0;
  /// Stores `value` under `name`, replacing an earlier entry; the value may hold any
  /// bytes, NUL included.
  virtual SecretResult<void> set(const std::string& name, const std::string& value) = 0;
  /// Removes the entry of `name`; a name with no entry is not an error.
  virtual SecretResult<void> remove(const std::string& name) = 0;
  /// Every stored name that starts with `prefix` (all of them for ""), in no particular
  /// order and possibly repeated; the command layer sorts them.
  virtual SecretResult<std::vector<std::string>> names(const std::string& prefix) = 0;
};

}  // namespace nivora_secrets
