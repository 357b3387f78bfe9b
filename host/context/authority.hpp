// Which window may call which command: the resolved capability table.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/framework/result.hpp"

namespace context {

/// What a scoped command may reach: URL or path globs, allowed entries only.
struct Scope {
  enum class Kind { url, path } kind = Kind::url;
  std::vector<std::string> allow;
};

/// One way a command may be called: by labels matching `patterns`, with the
/// scope numbered `scope` (numbered from 1), if any.
struct Grant {
  std::vector<std::string> patterns;
  std::optional<int> scope;
};

/// Thread note: immutable once built; safe from any thread.
class CommandAuthority {
 public:
  /// Resolves the app's capabilities into the per-command table.
  static CommandAuthority resolve();

  /// The scope number the call gets (none for an unscoped command), or the
  /// refusal text: "Command {key} not found" / "Command {key} not allowed by ACL".
  framework::Result<std::optional<int>, std::string> check(std::string_view key,
                                                           std::string_view label) const;
  const Scope* scope(int id) const;
  bool knows(std::string_view key) const { return grants_.count(std::string(key)) > 0; }

 private:
  std::map<std::string, std::vector<Grant>, std::less<>> grants_;
  std::vector<Scope> scopes_;  // scope n at index n - 1
};

/// Label patterns: "sticky-*" matches every label that begins "sticky-";
/// a pattern without a star matches that label only.
bool label_matches(std::string_view pattern, std::string_view label);

/// Whether `value` lies inside `scope`. URL globs: "*" and "**" match any
/// text; path globs: "*" stops at "/", "**" does not. `appconfig` replaces
/// "$APPCONFIG" in path entries.
bool scope_allows(const Scope& scope, std::string_view value, std::string_view appconfig);

}  // namespace context
