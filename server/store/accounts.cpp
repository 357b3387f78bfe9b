// Accounts, their sign-in secrets, sessions and tokens.
#include "server/store/accounts.hpp"

#include "server/crypto/bytes.hpp"
#include "server/store/db.hpp"

namespace server::store {

namespace {

// Reads and writes accounts and what sign-in hangs on them: sessions, access and refresh tokens,
// authorization codes, two-step challenges, recovery codes and throttle events. Tokens and codes
// are found by their hashes, which the caller makes. Access and refresh tokens belong to a
// session, so create_session comes first and its id goes into both. Some reads return used or
// expired rows and leave the verdict to the caller, while others filter in the query. Both account
// lookups share this column list, whose order account_of relies on.
constexpr const char* kAccountColumns =
    "SELECT a.id, a.email, a.display_name, a.password_hash, a.locale, a.totp_secret, "
    "a.totp_last_step, a.created_at, a.updated_at, a.password_changed_at, a.last_signed_in_at, "
    "(SELECT count(*) FROM recovery_codes r WHERE r.account_id = a.id AND r.used_at IS NULL), "
    "a.grammatical_gender, a.email_verified_at, a.email_verify_sent_at, a.totp_pending_secret "
    "FROM accounts a ";

// Reads by position: 0 is the id, 11 the count of unused recovery codes, 15 the pending secret. A
// column added in the middle of kAccountColumns shifts all that follow, so add new ones at the end
// of both.
Account account_of(const Stmt& s) {
  Account a;
  a.id = s.text(0);
  a.email = s.text(1);
  a.display_name = s.text_or_null(2);
  a.password_hash = s.text(3);
  a.locale = s.text(4);
  a.totp_secret = s.text_or_null(5);
  a.totp_last_step = s.integer(6);
  a.created_at = s.text(7);
  a.updated_at = s.text(8);
  a.password_changed_at = s.text_or_null(9);
  a.last_signed_in_at = s.text_or_null(10);
  a.recovery_codes_left = s.integer(11);
  a.grammatical_gender = s.text(12);
  a.email_verified_at = s.text_or_null(13);
  // Set only when the column has a value, so "never sent" stays distinct from a time of 0.
  if (!s.is_null(14)) a.email_verify_sent_at = s.integer(14);
  a.totp_pending_secret = s.text_or_null(15);
  return a;
}

}  // namespace

// 16 random bytes make 32 hex digits, so with its prefix an id is 36 characters long.
std::string new_account_id() { return "usr_" + crypto::hex(crypto::random_bytes(16)); }

// Lets the insert itself find out whether the address is taken, with no separate look beforehand
// that another request could slip behind. Only a conflict on the e-mail is turned into
// email_taken; the conflict clause doesn't cover a repeated id.
common::Result<Account, CreateError> Accounts::create(const NewAccount& n) {
  Stmt insert(
      store_.raw(),
      "INSERT INTO accounts (id, email, display_name, password_hash, locale, totp_secret, "
      "created_at, updated_at, password_changed_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7, "
      "?7) ON CONFLICT (email) DO NOTHING");
  const AccountBasics& b = n.basics;
  insert.bind(1, b.id).bind(2, b.email).bind(3, b.display_name).bind(4, b.password_hash);
  // Parameter 7 fills three columns, so a new account's creation, update and password times are
  // equal.
  insert.bind(5, b.locale).bind(6, b.totp_secret).bind(7, n.now_iso);
  insert.run();
  // sqlite3_changes reports the latest completed write on the connection, so it must be read
  // before the recovery codes are inserted. 0 means the conflict clause skipped the row.
  if (sqlite3_changes(store_.raw()) == 0) return CreateError::email_taken;
  for (const auto& hash : n.recovery_code_hashes) {
    Stmt code(store_.raw(),
              "INSERT OR IGNORE INTO recovery_codes (account_id, code_hash) VALUES (?1, ?2)");
    code.bind(1, b.id).bind(2, hash).run();
  }
  // Read back so that columns the insert left out, such as grammatical_gender, carry what the
  // database gave them. The row was just written, hence no check before the dereference.
  return *by_id(b.id);
}

// The address is bound as given; trimming or changing case is up to the caller.
std::optional<Account> Accounts::by_email(const std::string& email) {
  Stmt s(store_.raw(), std::string(kAccountColumns) + "WHERE a.email = ?1");
  s.bind(1, email);
  if (!s.step()) return std::nullopt;
  return account_of(s);
}

std::optional<Account> Accounts::by_id(const std::string& id) {
  Stmt s(store_.raw(), std::string(kAccountColumns) + "WHERE a.id = ?1");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return account_of(s);
}

void Accounts::mark_signed_in(const std::string& account_id, const std::string& now_iso) {
  Stmt(store_.raw(), "UPDATE accounts SET last_signed_in_at = ?2 WHERE id = ?1")
      .bind(1, account_id)
      .bind(2, now_iso)
      .run();
}

// Makes each time step usable once. With 100 stored, claiming 100 or 99 matches no row and gives
// false, while 101 is stored and gives true. The comparison and the write are one statement, so
// two requests with the same code can't both succeed.
bool Accounts::claim_totp_step(const std::string& account_id, std::int64_t step) {
  Stmt s(store_.raw(),
         "UPDATE accounts SET totp_last_step = ?2 WHERE id = ?1 AND totp_last_step < ?2");
  s.bind(1, account_id).bind(2, step).run();
  return sqlite3_changes(store_.raw()) == 1;
}

// Works like claim_totp_step: the used_at condition lets one call mark the code, and a second one
// changes no row and gets false. An unknown code also gives false.
bool Accounts::use_recovery_code(const std::string& account_id, const std::string& code_hash,
                                 std::int64_t now) {
  Stmt s(store_.raw(),
         "UPDATE recovery_codes SET used_at = ?3 WHERE account_id = ?1 AND code_hash = ?2 AND "
         "used_at IS NULL");
  s.bind(1, account_id).bind(2, code_hash).bind(3, now).run();
  return sqlite3_changes(store_.raw()) == 1;
}

std::string Accounts::create_session(const std::string& account_id, const SessionClient& client,
                                     std::int64_t now) {
  const std::string id = "ses_" + crypto::hex(crypto::random_bytes(16));
  Stmt insert(store_.raw(),
              "INSERT INTO sessions (id, account_id, app, created_at, last_used_at, app_version, "
              "client_name, client_version, os, device, user_agent) VALUES (?1, ?2, ?3, ?4, ?4, "
              "?5, ?6, ?7, ?8, ?9, ?10)");
  // Parameter 4 fills both created_at and last_used_at, so a session starts out as used at its
  // creation.
  insert.bind(1, id).bind(2, account_id).bind(3, client.app).bind(4, now);
  insert.bind(5, client.app_version).bind(6, client.client_name).bind(7, client.client_version);
  insert.bind(8, client.os).bind(9, client.device).bind(10, client.user_agent);
  insert.run();
  return id;
}

void Accounts::add_access_token(const std::string& token_hash, const std::string& session_id,
                                std::int64_t expires_at) {
  Stmt(store_.raw(),
       "INSERT INTO access_tokens (token_hash, session_id, expires_at) VALUES (?1, ?2, ?3)")
      .bind(1, token_hash)
      .bind(2, session_id)
      .bind(3, expires_at)
      .run();
}

void Accounts::add_refresh_token(const std::string& token_hash, const std::string& session_id,
                                 std::int64_t expires_at) {
  Stmt(store_.raw(),
       "INSERT INTO refresh_tokens (token_hash, session_id, expires_at) VALUES (?1, ?2, ?3)")
      .bind(1, token_hash)
      .bind(2, session_id)
      .bind(3, expires_at)
      .run();
}

// Nothing comes back only when the hash is unknown. An expired or used token, or one whose session
// was revoked, is still returned with those facts in the row, and the caller must check them.
std::optional<RefreshRow> Accounts::refresh_token(const std::string& token_hash) {
  Stmt s(store_.raw(),
         "SELECT t.session_id, s.account_id, t.expires_at, t.used_at, t.successor, "
         "s.revoked_at IS NOT NULL FROM refresh_tokens t JOIN sessions s ON s.id = t.session_id "
         "WHERE t.token_hash = ?1");
  s.bind(1, token_hash);
  if (!s.step()) return std::nullopt;
  RefreshRow row;
  row.session_id = s.text(0);
  row.account_id = s.text(1);
  row.expires_at = s.integer(2);
  if (!s.is_null(3)) row.used_at = s.integer(3);
  row.successor = s.blob(4);
  row.session_revoked = s.integer(5) != 0;
  return row;
}

// Keeps the row, so a token shown again is found as used, together with the successor bytes stored
// here. There is no condition on used_at: a second call would overwrite both, so check
// refresh_token's answer first.
void Accounts::mark_refresh_used(const std::string& token_hash, std::int64_t now,
                                 const std::vector<std::uint8_t>& successor) {
  Stmt(store_.raw(), "UPDATE refresh_tokens SET used_at = ?2, successor = ?3 WHERE token_hash = ?1")
      .bind(1, token_hash)
      .bind(2, now)
      .bind(3, successor)
      .run();
}

void Accounts::touch_session(const std::string& session_id, std::int64_t now) {
  Stmt(store_.raw(), "UPDATE sessions SET last_used_at = ?2 WHERE id = ?1")
      .bind(1, session_id)
      .bind(2, now)
      .run();
}

void Accounts::add_auth_code(const std::string& code_hash, const AuthCode& c) {
  Stmt(store_.raw(),
       "INSERT INTO auth_codes (code_hash, account_id, client_id, redirect_uri, challenge, "
       "expires_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .bind(1, code_hash)
      .bind(2, c.account_id)
      .bind(3, c.client_id)
      .bind(4, c.redirect_uri)
      .bind(5, c.challenge)
      .bind(6, c.expires_at)
      .run();
}

// As with refresh_token, a used or expired code is still returned, and the caller has to look at
// both fields.
std::optional<AuthCode> Accounts::auth_code(const std::string& code_hash) {
  Stmt s(store_.raw(),
         "SELECT account_id, client_id, redirect_uri, challenge, expires_at, used_at IS NOT NULL "
         "FROM auth_codes WHERE code_hash = ?1");
  s.bind(1, code_hash);
  if (!s.step()) return std::nullopt;
  // The values fill AuthCode in order, so the SELECT list and the struct's fields must stay in
  // step.
  return AuthCode{s.text(0), s.text(1), s.text(2), s.text(3), s.integer(4), s.integer(5) != 0};
}

void Accounts::mark_auth_code_used(const std::string& code_hash, std::int64_t now) {
  Stmt(store_.raw(), "UPDATE auth_codes SET used_at = ?2 WHERE code_hash = ?1")
      .bind(1, code_hash)
      .bind(2, now)
      .run();
}

void Accounts::add_mfa_challenge(const std::string& token_hash, const std::string& account_id,
                                 std::int64_t expires_at) {
  Stmt(store_.raw(),
       "INSERT INTO mfa_challenges (token_hash, account_id, expires_at) VALUES (?1, ?2, ?3)")
      .bind(1, token_hash)
      .bind(2, account_id)
      .bind(3, expires_at)
      .run();
}

// Unlike auth_code, this filters out expired rows itself. A challenge that expires at 1000 is good
// at 999 and gone at 1000. Finding it doesn't use it up; that takes drop_mfa_challenge.
std::optional<std::string> Accounts::mfa_challenge(const std::string& token_hash,
                                                   std::int64_t now) {
  Stmt s(store_.raw(),
         "SELECT account_id FROM mfa_challenges WHERE token_hash = ?1 AND expires_at > ?2");
  s.bind(1, token_hash).bind(2, now);
  if (!s.step()) return std::nullopt;
  return s.text(0);
}

void Accounts::drop_mfa_challenge(const std::string& token_hash) {
  Stmt(store_.raw(), "DELETE FROM mfa_challenges WHERE token_hash = ?1").bind(1, token_hash).run();
}

void Accounts::add_throttle_event(const std::string& key, std::int64_t at) {
  Stmt(store_.raw(), "INSERT INTO throttle_events (key, at) VALUES (?1, ?2)")
      .bind(1, key)
      .bind(2, at)
      .run();
}

// Newest first, so the front element is the latest event. An event exactly at `since` is included.
std::vector<std::int64_t> Accounts::throttle_events(const std::string& key, std::int64_t since) {
  Stmt s(store_.raw(),
         "SELECT at FROM throttle_events WHERE key = ?1 AND at >= ?2 ORDER BY at DESC");
  s.bind(1, key).bind(2, since);
  std::vector<std::int64_t> out;
  while (s.step()) out.push_back(s.integer(0));
  return out;
}

void Accounts::clear_throttle(const std::string& key) {
  Stmt(store_.raw(), "DELETE FROM throttle_events WHERE key = ?1").bind(1, key).run();
}

// Expired rows go at the very moment the challenge lookup stops accepting them, expires_at <= now.
// Throttle events have their own cutoff, and one exactly on it stays, in line with the >= of
// throttle_events. That cutoff must not be later than the earliest `since` still asked for, or
// events that should count are lost. Used refresh tokens and codes remain until they expire, and
// sessions aren't touched.
void Accounts::prune(std::int64_t now, std::int64_t keep_events_since) {
  Stmt(store_.raw(), "DELETE FROM throttle_events WHERE at < ?1").bind(1, keep_events_since).run();
  Stmt(store_.raw(), "DELETE FROM mfa_challenges WHERE expires_at <= ?1").bind(1, now).run();
  Stmt(store_.raw(), "DELETE FROM access_tokens WHERE expires_at <= ?1").bind(1, now).run();
  Stmt(store_.raw(), "DELETE FROM refresh_tokens WHERE expires_at <= ?1").bind(1, now).run();
  Stmt(store_.raw(), "DELETE FROM auth_codes WHERE expires_at <= ?1").bind(1, now).run();
}

}  // namespace server::store
