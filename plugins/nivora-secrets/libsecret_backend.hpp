// The credential store on the Secret Service, through libsecret over the session D-Bus:
// one item per name in the default collection, found by the attributes "service" (always
// kServiceName) and "name", under the schema kSchemaName.
#pragma once

#include <chrono>
#include <mutex>
#include <string_view>

#include "plugins/nivora-secrets/backend.hpp"

namespace nivora_secrets {

inline constexpr std::string_view kSchemaName = "io.nivora.desktop.Secret";
inline constexpr std::string_view kServiceName = "nivora";

/// Long enough for a person to answer the keyring's unlock prompt; a store that never
/// answers then fails instead of holding its caller's thread for good.
inline constexpr std::chrono::milliseconds kDefaultDeadline{120'000};

/// Thread note: every method may be called from any thread except the GTK main thread
/// (each call blocks until the store answers, at most `deadline`); calls are serialised.
/// A missing session bus or Secret Service, a locked collection and a call past the
/// deadline are error values ("unavailable" or "locked"), never a hang or an exit.
class LibsecretBackend final : public SecretBackend {
 public:
  explicit LibsecretBackend(std::chrono::milliseconds deadline = kDefaultDeadline);
  LibsecretBackend(const LibsecretBackend&) = delete;
  LibsecretBackend& operator=(const LibsecretBackend&) = delete;

  SecretResult<std::optional<std::string>> get(const std::string& name) override;
  SecretResult<void> set(const std::string& name, const std::string& value) override;
  SecretResult<void> remove(const std::string& name) override;
  SecretResult<std::vector<std::string>> names(const std::string& prefix) override;

 private:
  const std::chrono::milliseconds deadline_;
  // Held for the whole of each call, so two windows' writes reach the store in order.
  std::mutex mu_;
};

}  // namespace nivora_secrets
