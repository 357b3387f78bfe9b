// The checks every way of signing in shares: password with throttling, and the
// second step (a time-based code or a recovery code).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

#include "server/auth/limits.hpp"
#include "server/http/message.hpp"
#include "server/store/accounts.hpp"

namespace server::auth {

struct Throttled {
  std::int64_t retry_after_sec;
};
struct BadCredentials {};

/// The 429 answer of a lock, with "retry_after" in seconds.
http::Response throttled_answer(const Throttled& throttled, const std::string& request_id,
                                std::string_view code = "too_many_attempts");

using PasswordOutcome = std::variant<store::Account, BadCredentials, Throttled>;

/// Checks an e-mail and password. Failures count against the e-mail and the
/// client's address; past their limits the answer is Throttled until the lock
/// ends. An unknown e-mail costs the same hashing work as a known one.
PasswordOutcome check_password(store::Accounts& accounts, const std::string& email,
                               const std::string& password, const std::string& remote,
                               std::int64_t now, const Limits& limits);

/// Checks the password of a signed-in person's own account before a change
/// to it. Failures count against the account like sign-in failures, and the
/// same lock applies.
PasswordOutcome confirm_password(store::Accounts& accounts, const store::Account& account,
                                 const std::string& password, std::int64_t now,
                                 const Limits& limits);

/// Accepts a current code of `secret` (base32) whose step is later than the
/// account's last used one and gives that step; a wrong code counts as a
/// failure against the account.
std::optional<std::int64_t> check_code_of(store::Accounts& accounts, const store::Account& account,
                                          const std::string& secret, const std::string& code,
                                          std::int64_t now, const Limits& limits);

/// Opens a second-step challenge for the account; its token, which the
/// client must send back with the code within the two-step window.
std::string open_second_step(store::Accounts& accounts, const store::Account& account,
                             std::int64_t now, const Limits& limits);

/// The lock on the account's second step, if one is on.
std::optional<Throttled> second_step_lock(store::Accounts& accounts, const store::Account& account,
                                          std::int64_t now, const Limits& limits);

/// Accepts a current time-based code (each step once) or an unused recovery
/// code ("xxxx-xxxx", any case, the hyphen optional). A wrong code counts as a
/// failure against the account.
bool check_second_step(store::Accounts& accounts, const store::Account& account,
                       const std::string& code, std::int64_t now, const Limits& limits);

/// Counts one event for `key` and answers whether `key` is now over `max`
/// within `window_ms`; used for the sign-up limit per address.
std::optional<Throttled> throttle_of(store::Accounts& accounts, const std::string& key,
                                     std::int64_t max, std::int64_t window_ms, std::int64_t lock_ms,
                                     std::int64_t now);

/// The stored digest of a recovery code in its canonical "xxxx-xxxx" form;
/// empty when the text is not one.
std::optional<std::string> recovery_code_hash(const std::string& code);

}  // namespace server::auth
