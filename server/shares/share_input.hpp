// Reading what clients send to the share routes: every field checked and
// bounded before it reaches the store.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include <nlohmann/json.hpp>

namespace server::shares {

/// The error code of a refused body (answered with 400).
struct Fault {
  const char* code;
};

struct NewShare {
  std::string entity;
  std::string entity_id;
  std::string title;
};

/// {entity "list"|"project", entityId (1..128 printable characters), title (up to 500 code
/// points)}.
std::variant<NewShare, Fault> read_new_share(const nlohmann::json& body);

/// "editor" or "viewer" from `body[key]`; `fallback` when absent; "invalid_role" otherwise.
std::variant<std::string, Fault> read_role(const nlohmann::json& body, const char* key,
                                           const char* fallback);

/// The trimmed address of `body.email`, or "invalid_email".
std::variant<std::string, Fault> read_email(const nlohmann::json& body);

struct CodeOptions {
  std::string role;
  std::optional<std::int64_t> max_uses;
  std::optional<std::string> expires_at;  // UTC milliseconds
  std::optional<std::string> email;
};

/// {role, maxUses (null or 1..100000), expiresAt (null or a later instant),
/// email (absent, null or an address)}.
std::variant<CodeOptions, Fault> read_code_options(const nlohmann::json& body,
                                                   const std::string& now_iso);

/// Eight characters of the code alphabet, from the system's random source.
std::string new_invite_code();

/// A typed code as stored: white space and hyphens gone, upper case, I and L
/// read as 1 and O as 0; empty when it cannot be a code.
std::string normalised_code(const std::string& typed);

}  // namespace server::shares
