// The changes a signed-in person makes to their own account.
#include "server/store/account_settings.hpp"

#include "server/store/db.hpp"

namespace server::store {

// Writes an account's own settings through the shared store connection, keyed by account id; an
// UPDATE for an unknown id changes nothing and isn't reported. Two-step verification has an order:
// set_pending_totp stores a secret, activate_totp promotes it, disable_totp clears both. The last
// two also reset the recovery codes through replace_recovery_codes. No transaction is opened here,
// so a caller that needs several statements to stand or fall together must hold one.
bool AccountSettings::update_profile(const std::string& account_id, const ProfileChange& change,
                                     const std::string& now_iso) {
  // The e-mail goes first because it is the one field that can be refused: returning false here
  // leaves the whole change unwritten. Any address given resets the verification, even the current
  // one, so pass it only when it differs.
  if (change.email) {
    Stmt taken(store_.raw(), "SELECT 1 FROM accounts WHERE email = ?1 AND id <> ?2");
    taken.bind(1, *change.email).bind(2, account_id);
    if (taken.step()) return false;
    Stmt(store_.raw(),
         "UPDATE accounts SET email = ?2, email_verified_at = NULL, email_verify_sent_at = NULL "
         "WHERE id = ?1")
        .bind(1, account_id)
        .bind(2, *change.email)
        .run();
  }
  if (change.display_name) {
    Stmt(store_.raw(), "UPDATE accounts SET display_name = ?2 WHERE id = ?1")
        .bind(1, account_id)
        .bind(2, *change.display_name)
        .run();
  }
  if (change.grammatical_gender) {
    Stmt(store_.raw(), "UPDATE accounts SET grammatical_gender = ?2 WHERE id = ?1")
        .bind(1, account_id)
        .bind(2, *change.grammatical_gender)
        .run();
  }
  // Runs even when no field was given, so a successful call always moves the time.
  Stmt(store_.raw(), "UPDATE accounts SET updated_at = ?2 WHERE id = ?1")
      .bind(1, account_id)
      .bind(2, now_iso)
      .run();
  return true;
}

void AccountSettings::set_password(const std::string& account_id, const std::string& password_hash,
                                   const std::string& now_iso) {
  Stmt(store_.raw(),
       "UPDATE accounts SET password_hash = ?2, password_changed_at = ?3, updated_at = ?3 "
       "WHERE id = ?1")
      .bind(1, account_id)
      .bind(2, password_hash)
      .bind(3, now_iso)
      .run();
}

void AccountSettings::set_pending_totp(const std::string& account_id, const std::string& secret) {
  Stmt(store_.raw(), "UPDATE accounts SET totp_pending_secret = ?2 WHERE id = ?1")
      .bind(1, account_id)
      .bind(2, secret)
      .run();
}

void AccountSettings::activate_totp(const std::string& account_id, std::int64_t step,
                                    const std::vector<std::string>& recovery_code_hashes,
                                    const std::string& now_iso) {
  // SQLite reads the right-hand sides from the row as it was, so the pending secret is copied
  // before it is cleared. Without a pending secret no row matches, and an active one isn't
  // overwritten with NULL.
  Stmt(store_.raw(),
       "UPDATE accounts SET totp_secret = totp_pending_secret, totp_pending_secret = NULL, "
       "totp_last_step = ?2, updated_at = ?3 WHERE id = ?1 AND totp_pending_secret IS NOT NULL")
      .bind(1, account_id)
      .bind(2, step)
      .bind(3, now_iso)
      .run();
  replace_recovery_codes(account_id, recovery_code_hashes);
}

void AccountSettings::disable_totp(const std::string& account_id, const std::string& now_iso) {
  Stmt(store_.raw(),
       "UPDATE accounts SET totp_secret = NULL, totp_pending_secret = NULL, updated_at = ?2 "
       "WHERE id = ?1")
      .bind(1, account_id)
      .bind(2, now_iso)
      .run();
  // An empty list deletes the old codes and adds none.
  replace_recovery_codes(account_id, {});
}

void AccountSettings::replace_recovery_codes(const std::string& account_id,
                                             const std::vector<std::string>& hashes) {
  Stmt(store_.raw(), "DELETE FROM recovery_codes WHERE account_id = ?1").bind(1, account_id).run();
  for (const auto& hash : hashes) {
    // OR IGNORE lets a hash that occurs twice in the list count once instead of failing.
    Stmt(store_.raw(),
         "INSERT OR IGNORE INTO recovery_codes (account_id, code_hash) VALUES (?1, ?2)")
        .bind(1, account_id)
        .bind(2, hash)
        .run();
  }
}

// Takes a number, not ISO text, and leaves updated_at alone.
void AccountSettings::mark_verification_sent(const std::string& account_id, std::int64_t now) {
  Stmt(store_.raw(), "UPDATE accounts SET email_verify_sent_at = ?2 WHERE id = ?1")
      .bind(1, account_id)
      .bind(2, now)
      .run();
}

// The statement names only the accounts row; what goes with it is decided by the database schema.
void AccountSettings::remove(const std::string& account_id) {
  Stmt(store_.raw(), "DELETE FROM accounts WHERE id = ?1").bind(1, account_id).run();
}

}  // namespace server::store
