// Access and refresh tokens: issuing a session's pair, rotating it on refresh,
// and the token answer every sign-in route gives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/auth/limits.hpp"
#include "server/store/accounts.hpp"

namespace server::auth {

struct TokenPair {
  std::string access_token;
  std::string refresh_token;
  std::int64_t access_expires_at = 0;
};

/// The account as the client's user record shows it.
nlohmann::json user_json(const store::Account& account);

/// {access_token, token_type "Bearer", expires_in, refresh_token, user}.
nlohmann::json token_answer(const TokenPair& pair, const store::Account& account, std::int64_t now);

/// Opens a new session for the account (the client as it described itself)
/// and issues its first pair; marks the account signed in.
TokenPair start_session(store::Accounts& accounts, const store::Account& account,
                        const store::SessionClient& client, std::int64_t now, const Limits& limits);

/// Trades a refresh token for the next pair of its session. The same token
/// presented again within the reuse grace gets that same pair back; after it,
/// or for an unknown, expired or revoked token, the answer is empty.
std::optional<std::pair<TokenPair, std::string>> rotate_refresh(store::Accounts& accounts,
                                                                const std::string& presented,
                                                                std::int64_t now,
                                                                const Limits& limits);

/// The token answer for a presented refresh token, or empty when it is refused.
std::optional<nlohmann::json> refresh_answer(store::Accounts& accounts,
                                             const std::string& presented, std::int64_t now,
                                             const Limits& limits);

/// The AppKind a client named, "other" for anything unknown.
std::string app_kind_of(const nlohmann::json& client);

/// What the "client" record of a sign-in and the request's User-Agent say:
/// the app kind, the optional texts (dropped when not text or too long) and
/// the operating system, named by the client or else read from the agent.
store::SessionClient session_client_of(const nlohmann::json& client,
                                       const std::optional<std::string>& user_agent);

}  // namespace server::auth
