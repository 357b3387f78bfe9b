// Accounts, their sign-in secrets, sessions and tokens. Every secret a client
// holds (token, code, challenge) is passed in already hashed by the caller.
// Times are epoch milliseconds unless a field says ISO text.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host/common/result.hpp"
#include "server/store/store.hpp"

namespace server::store {

/// What an account is created with.
struct AccountBasics {
  std::string id;
  std::string email;
  std::optional<std::string> display_name;
  std::string password_hash;
  std::string locale;
  std::optional<std::string> totp_secret;  // base32
};

struct Account : AccountBasics {
  std::int64_t totp_last_step = 0;
  std::string created_at;                          // ISO
  std::string updated_at;                          // ISO
  std::optional<std::string> password_changed_at;  // ISO
  std::optional<std::string> last_signed_in_at;    // ISO
  std::int64_t recovery_codes_left = 0;
  std::string grammatical_gender = "unspecified";
  std::optional<std::string> email_verified_at;  // ISO
  std::optional<std::int64_t> email_verify_sent_at;
  std::optional<std::string> totp_pending_secret;  // base32, until activated
};

struct NewAccount {
  AccountBasics basics;
  std::vector<std::string> recovery_code_hashes;
  std::string now_iso;
};

enum class CreateError { email_taken };

/// "usr_" and 32 random hexadecimal digits.
std::string new_account_id();

/// What a client said about itself when its session began; each text is
/// optional and already bounded by the caller.
struct SessionClient {
  std::string app = "other";
  std::optional<std::string> app_version;
  std::optional<std::string> client_name;
  std::optional<std::string> client_version;
  std::optional<std::string> os;
  std::optional<std::string> device;
  std::optional<std::string> user_agent;
};

struct AuthCode {
  std::string account_id;
  std::string client_id;
  std::string redirect_uri;
  std::string challenge;
  std::int64_t expires_at = 0;
  bool used = false;
};

struct RefreshRow {
  std::string session_id;
  std::string account_id;
  std::int64_t expires_at = 0;
  std::optional<std::int64_t> used_at;
  std::vector<std::uint8_t> successor;
  bool session_revoked = false;
};

class Accounts {
 public:
  explicit Accounts(Store& store) : store_(store) {}

  common::Result<Account, CreateError> create(const NewAccount& account);
  std::optional<Account> by_email(const std::string& email);
  std::optional<Account> by_id(const std::string& id);
  void mark_signed_in(const std::string& account_id, const std::string& now_iso);

  /// Records the step of an accepted code; false when that step or a later one
  /// was already used (a replayed code).
  bool claim_totp_step(const std::string& account_id, std::int64_t step);
  /// Marks one unused recovery code used; false when there is none such.
  bool use_recovery_code(const std::string& account_id, const std::string& code_hash,
                         std::int64_t now);

  std::string create_session(const std::string& account_id, const SessionClient& client,
                             std::int64_t now);
  void add_access_token(const std::string& token_hash, const std::string& session_id,
                        std::int64_t expires_at);
  void add_refresh_token(const std::string& token_hash, const std::string& session_id,
                         std::int64_t expires_at);
  std::optional<RefreshRow> refresh_token(const std::string& token_hash);
  void mark_refresh_used(const std::string& token_hash, std::int64_t now,
                         const std::vector<std::uint8_t>& successor);
  void touch_session(const std::string& session_id, std::int64_t now);

  void add_auth_code(const std::string& code_hash, const AuthCode& code);
  std::optional<AuthCode> auth_code(const std::string& code_hash);
  void mark_auth_code_used(const std::string& code_hash, std::int64_t now);

  void add_mfa_challenge(const std::string& token_hash, const std::string& account_id,
                         std::int64_t expires_at);
  /// The account of an unexpired challenge.
  std::optional<std::string> mfa_challenge(const std::string& token_hash, std::int64_t now);
  void drop_mfa_challenge(const std::string& token_hash);

  void add_throttle_event(const std::string& key, std::int64_t at);
  /// Times of the events of `key` at or after `since`, newest first.
  std::vector<std::int64_t> throttle_events(const std::string& key, std::int64_t since);
  void clear_throttle(const std::string& key);
  /// Drops rows whose use has passed: events, codes, challenges and tokens.
  void prune(std::int64_t now, std::int64_t keep_events_since);

 private:
  Store& store_;
};

}  // namespace server::store
