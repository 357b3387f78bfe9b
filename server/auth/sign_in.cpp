// The checks every way of signing in shares.
#include "server/auth/sign_in.hpp"

#include <cctype>

#include "server/crypto/bytes.hpp"
#include "server/crypto/scrypt.hpp"
#include "server/crypto/totp.hpp"
#include "server/text.hpp"

namespace server::auth {

namespace {

std::string id_key(const std::string& email) { return "login:id:" + ascii_lower(email); }
std::string ip_key(const std::string& remote) { return "login:ip:" + remote; }

// Locked while `max` failures lie within the window; the lock runs `lock_ms`
// from the latest of them.
std::optional<Throttled> lock_of(store::Accounts& accounts, const std::string& key,
                                 std::int64_t max, std::int64_t window_ms, std::int64_t lock_ms,
                                 std::int64_t now) {
  // Relies on the newest event coming first, as front() is taken for the latest failure. `max`
  // must be at least 1, since front() needs an event to read.
  const auto events = accounts.throttle_events(key, now - window_ms);
  if (static_cast<std::int64_t>(events.size()) < max) return std::nullopt;
  const std::int64_t until = events.front() + lock_ms;
  if (until <= now) return std::nullopt;
  // Rounds up to whole seconds: 1 ms left gives 1 and 1001 ms gives 2, so a client is never told
  // to retry after 0.
  return Throttled{(until - now + 999) / 1000};
}

// Checked in place of a stored hash when the email is unknown, so that case costs the same slow
// work and timing does not reveal which accounts exist. Hashed once, on first use.
const std::string& dummy_hash() {
  static const std::string hash = crypto::hash_password("nivora-server unknown account");
  return hash;
}

}  // namespace

http::Response throttled_answer(const Throttled& throttled, const std::string& request_id,
                                std::string_view code) {
  return http::error(429, code, request_id, {{"retry_after", throttled.retry_after_sec}});
}

PasswordOutcome check_password(store::Accounts& accounts, const std::string& email,
                               const std::string& password, const std::string& remote,
                               std::int64_t now, const Limits& limits) {
  // Both locks are tested before any hashing. A locked attempt returns without adding an event, so
  // retrying does not prolong the lock.
  if (auto lock = lock_of(accounts, ip_key(remote), limits.ip_fail_max, limits.lockout_window_ms,
                          limits.lockout_ms, now)) {
    return *lock;
  }
  if (auto lock = lock_of(accounts, id_key(email), limits.login_fail_max, limits.lockout_window_ms,
                          limits.lockout_ms, now)) {
    return *lock;
  }
  const auto account = accounts.by_email(email);
  const bool ok =
      crypto::verify_password(password, account ? account->password_hash : dummy_hash());
  // Testing `ok` alone would not do: for an unknown email it only says the password matched the
  // dummy hash.
  if (account && ok) {
    // Only the account's count is cleared. Failures from the address stay until they age out, so
    // one good sign-in does not wipe the record of tries on other accounts.
    accounts.clear_throttle(id_key(email));
    return *account;
  }
  // Unknown emails are counted too, and so lock just as real ones do.
  accounts.add_throttle_event(id_key(email), now);
  accounts.add_throttle_event(ip_key(remote), now);
  return BadCredentials{};
}

// For an account that is already known. It shares the email's lock but leaves the address out, and
// success does not clear earlier failures.
PasswordOutcome confirm_password(store::Accounts& accounts, const store::Account& account,
                                 const std::string& password, std::int64_t now,
                                 const Limits& limits) {
  if (auto lock = second_step_lock(accounts, account, now, limits)) return *lock;
  if (crypto::verify_password(password, account.password_hash)) return account;
  accounts.add_throttle_event(id_key(account.email), now);
  return BadCredentials{};
}

// Tests a code against the secret passed in, not the one stored on the account. It returns the
// matched step without recording it, which is left to the caller, and it does not look at the
// lock.
std::optional<std::int64_t> check_code_of(store::Accounts& accounts, const store::Account& account,
                                          const std::string& secret, const std::string& code,
                                          std::int64_t now, const Limits& limits) {
  const auto key = crypto::base32_decode(secret);
  // With a 30-second period, 95000 ms is second 95 and so step 3.
  const auto step = static_cast<std::uint64_t>(now / 1000 / limits.totp_period_sec);
  std::optional<std::uint64_t> matched;
  if (key && code.size() == static_cast<std::size_t>(limits.mfa_digits)) {
    matched = crypto::totp_match(*key, code, step, limits.totp_window_steps, limits.mfa_digits);
  }
  // Only a step later than the last one used counts: after step 3, a code for step 3 is refused
  // and one for step 4 passes. This stops a code from being used twice.
  if (matched && static_cast<std::int64_t>(*matched) > account.totp_last_step) {
    accounts.clear_throttle(id_key(account.email));
    return static_cast<std::int64_t>(*matched);
  }
  accounts.add_throttle_event(id_key(account.email), now);
  return std::nullopt;
}

// Only the token's hash is stored, so the returned value is the sole copy and cannot be read back
// later.
std::string open_second_step(store::Accounts& accounts, const store::Account& account,
                             std::int64_t now, const Limits& limits) {
  std::string token = crypto::random_token(32);
  accounts.add_mfa_challenge(crypto::sha256_hex(token), account.id, now + limits.mfa_window_ms);
  return token;
}

std::optional<Throttled> second_step_lock(store::Accounts& accounts, const store::Account& account,
                                          std::int64_t now, const Limits& limits) {
  return lock_of(accounts, id_key(account.email), limits.login_fail_max, limits.lockout_window_ms,
                 limits.lockout_ms, now);
}

// Brings a typed code to one form before hashing: "ABCD0001" and "abcd-0001" both hash as
// "abcd-0001". A hyphen anywhere but after the fourth digit, a non-hex character or a count other
// than 8 gives nullopt.
std::optional<std::string> recovery_code_hash(const std::string& code) {
  std::string digits;
  for (const char c : code) {
    if (c == '-' && digits.size() == 4) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
    digits += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (digits.size() != 8) return std::nullopt;
  return crypto::sha256_hex(digits.substr(0, 4) + "-" + digits.substr(4));
}

// Does not look at the lock itself, so callers ask second_step_lock first.
bool check_second_step(store::Accounts& accounts, const store::Account& account,
                       const std::string& code, std::int64_t now, const Limits& limits) {
  bool ok = false;
  const auto key = account.totp_secret ? crypto::base32_decode(*account.totp_secret) : std::nullopt;
  const auto step = static_cast<std::uint64_t>(now / 1000 / limits.totp_period_sec);
  // The length decides the kind of code, with no second try as the other kind. `mfa_digits` must
  // therefore differ from 8, or a recovery code typed without its hyphen would be taken for a TOTP
  // code.
  if (key && code.size() == static_cast<std::size_t>(limits.mfa_digits)) {
    const auto matched =
        crypto::totp_match(*key, code, step, limits.totp_window_steps, limits.mfa_digits);
    // A match is not enough: the step must also be claimed, so a code whose step is already taken
    // fails.
    ok = matched && accounts.claim_totp_step(account.id, static_cast<std::int64_t>(*matched));
  } else if (const auto hash = recovery_code_hash(code)) {
    ok = accounts.use_recovery_code(account.id, *hash, now);
  }
  if (ok) {
    accounts.clear_throttle(id_key(account.email));
  } else {
    accounts.add_throttle_event(id_key(account.email), now);
  }
  return ok;
}

// Counts every call it lets through, not just failures: with a `max` of 3, three calls in the
// window pass and the fourth is refused. Refused calls are not recorded.
std::optional<Throttled> throttle_of(store::Accounts& accounts, const std::string& key,
                                     std::int64_t max, std::int64_t window_ms, std::int64_t lock_ms,
                                     std::int64_t now) {
  if (auto lock = lock_of(accounts, key, max, window_ms, lock_ms, now)) return lock;
  accounts.add_throttle_event(key, now);
  return std::nullopt;
}

}  // namespace server::auth
