// An account's signed-in sessions.
#include "server/store/sessions.hpp"

#include "server/store/db.hpp"

namespace server::store {

std::optional<TokenOwner> Sessions::owner_of_access_token(const std::string& token_hash,
                                                          std::int64_t now) {
  // An unknown token, an expired one and a revoked session give the same empty result. A token
  // with expires_at 1000 is live at 999 and no longer at 1000.
  Stmt s(store_.raw(),
         "SELECT s.id, s.account_id FROM access_tokens t JOIN sessions s ON s.id = t.session_id "
         "WHERE t.token_hash = ?1 AND t.expires_at > ?2 AND s.revoked_at IS NULL");
  s.bind(1, token_hash).bind(2, now);
  if (!s.step()) return std::nullopt;
  return TokenOwner{s.text(0), s.text(1)};
}

// Expiry is not tested either, so a result does not show that the token can still be used.
std::optional<TokenOwner> Sessions::owner_of_refresh_token(const std::string& token_hash) {
  Stmt s(store_.raw(),
         "SELECT s.id, s.account_id FROM refresh_tokens t JOIN sessions s ON s.id = t.session_id "
         "WHERE t.token_hash = ?1");
  s.bind(1, token_hash);
  if (!s.step()) return std::nullopt;
  return TokenOwner{s.text(0), s.text(1)};
}

std::vector<SessionRow> Sessions::live(const std::string& account_id, std::int64_t used_since) {
  Stmt s(store_.raw(),
         "SELECT id, account_id, app, app_version, client_name, client_version, os, device, "
         "user_agent, created_at, last_used_at FROM sessions WHERE account_id = ?1 AND "
         "revoked_at IS NULL AND last_used_at >= ?2 ORDER BY created_at, id");
  s.bind(1, account_id).bind(2, used_since);
  std::vector<SessionRow> rows;
  while (s.step()) {
    SessionRow row;
    row.id = s.text(0);
    row.account_id = s.text(1);
    // Filled by position, so columns 2 to 8 must keep the field order of SessionClient.
    row.client = {s.text(2),         s.text_or_null(3), s.text_or_null(4), s.text_or_null(5),
                  s.text_or_null(6), s.text_or_null(7), s.text_or_null(8)};
    row.created_at = s.integer(9);
    row.last_used_at = s.integer(10);
    rows.push_back(std::move(row));
  }
  return rows;
}

// Matching the account too means that another account's session id changes nothing. The null test
// keeps the first revocation time and makes a second call return false.
bool Sessions::revoke(const std::string& account_id, const std::string& session_id,
                      std::int64_t now) {
  Stmt(store_.raw(),
       "UPDATE sessions SET revoked_at = ?3 WHERE id = ?2 AND account_id = ?1 AND revoked_at IS "
       "NULL")
      .bind(1, account_id)
      .bind(2, session_id)
      .bind(3, now)
      .run();
  // Counts the rows of the connection's latest finished write, so no other write may come between.
  return sqlite3_changes(store_.raw()) == 1;
}

// Ends what live() lists for the same used_since, less `keep`: of three listed sessions with
// `keep` among them, two end and 2 is returned.
std::int64_t Sessions::revoke_others(const std::string& account_id, const std::string& keep,
                                     std::int64_t used_since, std::int64_t now) {
  Stmt(store_.raw(),
       "UPDATE sessions SET revoked_at = ?4 WHERE account_id = ?1 AND id <> ?2 AND revoked_at IS "
       "NULL AND last_used_at >= ?3")
      .bind(1, account_id)
      .bind(2, keep)
      .bind(3, used_since)
      .bind(4, now)
      .run();
  return sqlite3_changes(store_.raw());
}

}  // namespace server::store
