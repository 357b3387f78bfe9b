// The fake credential store: entries in write order and a table of injected failures.
#include "plugins/nivora-secrets/fake_backend.hpp"

#include <algorithm>

namespace nivora_secrets {

namespace {

// Keeps credentials in memory as name and value pairs and lets a caller script errors per
// operation. Each operation consults failure_for first, so an injected error returns before
// entries are read or changed. Lookups scan linearly for an exact name.
auto find_entry(std::vector<std::pair<std::string, std::string>>& entries,
                const std::string& name) {
  return std::find_if(entries.begin(), entries.end(),
                      [&](const auto& entry) { return entry.first == name; });
}

}  // namespace

// Uses up one allowed success per call, so call it once per operation: after fail_after(Op::get,
// 2, e), two gets pass, then every later one returns e.
std::optional<SecretError> FakeBackend::failure_for(Op op) {
  auto it = failures_.find(op);
  if (it == failures_.end()) return std::nullopt;
  if (it->second.successes_left > 0) {
    --it->second.successes_left;
    return std::nullopt;
  }
  return it->second.error;
}

SecretResult<std::optional<std::string>> FakeBackend::get(const std::string& name) {
  if (auto error = failure_for(Op::get)) return *error;
  auto it = find_entry(entries_, name);
  if (it == entries_.end()) return std::optional<std::string>();
  return std::optional<std::string>(it->second);
}

SecretResult<void> FakeBackend::set(const std::string& name, const std::string& value) {
  if (auto error = failure_for(Op::set)) return *error;
  auto it = find_entry(entries_, name);
  if (it == entries_.end()) {
    entries_.emplace_back(name, value);
  } else {
    // Overwriting in place keeps the entry's original position and one entry per name.
    it->second = value;
  }
  return {};
}

SecretResult<void> FakeBackend::remove(const std::string& name) {
  if (auto error = failure_for(Op::remove)) return *error;
  auto it = find_entry(entries_, name);
  // Erasing end() is undefined, so an absent name is skipped and still reported as success.
  if (it != entries_.end()) entries_.erase(it);
  return {};
}

SecretResult<std::vector<std::string>> FakeBackend::names(const std::string& prefix) {
  if (auto error = failure_for(Op::names)) return *error;
  std::vector<std::string> out;
  for (const auto& [name, value] : entries_) {
    // An empty prefix matches every name.
    if (name.starts_with(prefix)) out.push_back(name);
  }
  return out;
}

void FakeBackend::fail(Op op, SecretError error) { fail_after(op, 0, std::move(error)); }

void FakeBackend::fail_after(Op op, int successes, SecretError error) {
  // Replaces any earlier setting for op, including its remaining count.
  failures_[op] = Failure{successes, std::move(error)};
}

}  // namespace nivora_secrets
