// An account's signed-in sessions as the account page lists and ends them.
// Times are epoch milliseconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/accounts.hpp"
#include "server/store/store.hpp"

namespace server::store {

struct SessionRow {
  std::string id;
  std::string account_id;
  SessionClient client;
  std::int64_t created_at = 0;
  std::int64_t last_used_at = 0;
};

/// The session and account an access token belongs to.
struct TokenOwner {
  std::string session_id;
  std::string account_id;
};

class Sessions {
 public:
  explicit Sessions(Store& store) : store_(store) {}

  /// The owner of a live access token (unexpired, its session not revoked).
  std::optional<TokenOwner> owner_of_access_token(const std::string& token_hash, std::int64_t now);
  /// The session of a refresh token, revoked or not, used or not.
  std::optional<TokenOwner> owner_of_refresh_token(const std::string& token_hash);

  /// The account's sessions not revoked and used since `used_since`, in the
  /// order they began.
  std::vector<SessionRow> live(const std::string& account_id, std::int64_t used_since);

  /// Ends one session of the account; false when it has none such still live.
  bool revoke(const std::string& account_id, const std::string& session_id, std::int64_t now);
  /// Ends every session of the account used since `used_since` but `keep`;
  /// how many it ended. Older ones can no longer refresh and are not counted.
  std::int64_t revoke_others(const std::string& account_id, const std::string& keep,
                             std::int64_t used_since, std::int64_t now);

 private:
  Store& store_;
};

}  // namespace server::store
