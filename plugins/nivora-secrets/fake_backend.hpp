// An in-memory credential store for unit tests, which can be told to fail.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "plugins/nivora-secrets/backend.hpp"

namespace nivora_secrets {

/// Thread note: single-threaded; tests call it from one thread.
class FakeBackend final : public SecretBackend {
 public:
  enum class Op { get, set, remove, names };

  SecretResult<std::optional<std::string>> get(const std::string& name) override;
  SecretResult<void> set(const std::string& name, const std::string& value) override;
  SecretResult<void> remove(const std::string& name) override;
  SecretResult<std::vector<std::string>> names(const std::string& prefix) override;

  /// From now on `op` fails with `error`.
  void fail(Op op, SecretError error);
  /// `op` succeeds `successes` more times, then fails with `error`.
  void fail_after(Op op, int successes, SecretError error);

  /// The stored entries in the order they were first written, for assertions.
  const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }

 private:
  struct Failure {
    int successes_left = 0;
    SecretError error;
  };
  std::optional<SecretError> failure_for(Op op);

  // Kept in write order, as a real store lists them, so that sorting is the caller's job.
  std::vector<std::pair<std::string, std::string>> entries_;
  std::map<Op, Failure> failures_;
};

}  // namespace nivora_secrets
