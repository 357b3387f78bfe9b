// Shares, their members and invites.
#include "server/store/shares.hpp"

#include "server/crypto/bytes.hpp"

namespace server::store {

namespace {

// Seven columns in the order share_at() reads them. Queries using this list must name the table
// `s`, and columns they add start at 7.
constexpr const char* kShareColumns =
    "s.id, s.owner_id, s.entity, s.entity_id, s.title, s.created_at, s.stopped_at";
// Thirteen columns in the order invite_at() reads them, with the table named `i`; what follows
// them in a query starts at 13. A column added here shifts those later offsets.
constexpr const char* kInviteColumns =
    "i.code, i.share_id, i.kind, i.role, i.email, i.max_uses, i.uses, i.expires_at, "
    "i.invited_by, i.created_at, i.revoked_at, i.accepted_at, i.declined_at";
// An invite is open while neither revoked nor accepted nor past its expiry.
constexpr const char* kOpenInvite =
    "i.revoked_at IS NULL AND i.accepted_at IS NULL AND (i.expires_at IS NULL OR i.expires_at > "
    "?2)";

// `from` is the column where the share's fields begin, which lets joined queries read a share from
// the middle of a row.
ShareRow share_at(const Stmt& s, int from) {
  return {s.text(from),     s.text(from + 1), s.text(from + 2),        s.text(from + 3),
          s.text(from + 4), s.text(from + 5), s.text_or_null(from + 6)};
}

Person person_at(const Stmt& s, int from) {
  return {s.text(from), s.text(from + 1), s.text_or_null(from + 2), s.text(from + 3)};
}

// SQLite reads a NULL integer as 0, so without this test an invite with no max_uses would look
// like one with a limit of 0.
std::optional<std::int64_t> integer_or_null(const Stmt& s, int column) {
  if (s.is_null(column)) return std::nullopt;
  return s.integer(column);
}

InviteRow invite_at(const Stmt& s, int from) {
  return {s.text(from),
          s.text(from + 1),
          s.text(from + 2),
          s.text(from + 3),
          s.text_or_null(from + 4),
          integer_or_null(s, from + 5),
          s.integer(from + 6),
          s.text_or_null(from + 7),
          s.text(from + 8),
          s.text(from + 9),
          s.text_or_null(from + 10),
          s.text_or_null(from + 11),
          s.text_or_null(from + 12)};
}

// Stmt has no overload for an optional integer. Returning the statement lets the caller go on
// chaining binds.
Stmt& bind_optional(Stmt& s, int index, const std::optional<std::int64_t>& value) {
  return value ? s.bind(index, *value) : s.bind_null(index);
}

}  // namespace

std::string new_share_id() { return "shr_" + crypto::hex(crypto::random_bytes(16)); }

void Shares::create(const ShareRow& share) {
  Stmt(store_.raw(),
       "INSERT INTO shares (id, owner_id, entity, entity_id, title, created_at) "
       "VALUES (?1, ?2, ?3, ?4, ?5, ?6)")
      .bind(1, share.id)
      .bind(2, share.owner_id)
      .bind(3, share.entity)
      .bind(4, share.entity_id)
      .bind(5, share.title)
      .bind(6, share.created_at)
      .run();
  put_member(share.id, share.owner_id, "owner", share.created_at);
}

// Stopped shares are returned too; callers tell them by stopped_at.
std::optional<ShareRow> Shares::by_id(const std::string& id) {
  Stmt s(store_.raw(), std::string("SELECT ") + kShareColumns + " FROM shares s WHERE s.id = ?1");
  s.bind(1, id);
  if (!s.step()) return std::nullopt;
  return share_at(s, 0);
}

// If several unstopped shares match, the one created first is returned.
std::optional<ShareRow> Shares::live_of(const std::string& owner_id, const std::string& entity_id) {
  Stmt s(store_.raw(), std::string("SELECT ") + kShareColumns +
                           " FROM shares s WHERE s.owner_id = ?1 AND s.entity_id = ?2 "
                           "AND s.stopped_at IS NULL ORDER BY s.created_at LIMIT 1");
  s.bind(1, owner_id).bind(2, entity_id);
  if (!s.step()) return std::nullopt;
  return share_at(s, 0);
}

// The null tests keep the earlier times when a share is stopped twice or an invite was already
// revoked. Accepted invites are revoked as well. Member rows stay, and listed_for() hides the
// share by its stopped_at.
void Shares::stop(const std::string& id, const std::string& now_iso) {
  Stmt(store_.raw(), "UPDATE shares SET stopped_at = ?2 WHERE id = ?1 AND stopped_at IS NULL")
      .bind(1, id)
      .bind(2, now_iso)
      .run();
  Stmt(store_.raw(),
       "UPDATE share_invites SET revoked_at = ?2 WHERE share_id = ?1 AND revoked_at IS NULL")
      .bind(1, id)
      .bind(2, now_iso)
      .run();
  // The owner's rows go back to the owner's own channel; nobody reads this one again.
  const std::string channel = "share:" + id;
  // A table name cannot be a bound parameter, so it is joined into the SQL from this fixed list;
  // the channel is still bound.
  for (const char* table : {"sync_log", "sync_rows", "sync_deletions", "sync_channels"}) {
    Stmt(store_.raw(), std::string("DELETE FROM ") + table + " WHERE channel = ?1")
        .bind(1, channel)
        .run();
  }
}

// A removed member still has a row and comes back with false as the second value, while an account
// that has no row gives an empty result.
std::optional<Membership> Shares::membership(const std::string& share_id,
                                             const std::string& account_id) {
  Stmt s(
      store_.raw(),
      "SELECT role, removed_at IS NULL FROM share_members WHERE share_id = ?1 AND account_id = ?2");
  s.bind(1, share_id).bind(2, account_id);
  if (!s.step()) return std::nullopt;
  return Membership{s.text(0), s.integer(1) != 0};
}

// Adds a member or brings back a removed one: on a conflict the same row gets the new role and
// join time, and removed_at is cleared. Calling it for a current member also resets joined_at,
// which moves them in the order of members(); set_role() leaves that time alone.
void Shares::put_member(const std::string& share_id, const std::string& account_id,
                        const std::string& role, const std::string& now_iso) {
  Stmt(store_.raw(),
       "INSERT INTO share_members (share_id, account_id, role, joined_at) VALUES (?1, ?2, ?3, ?4) "
       "ON CONFLICT (share_id, account_id) DO UPDATE SET role = excluded.role, "
       "joined_at = excluded.joined_at, removed_at = NULL")
      .bind(1, share_id)
      .bind(2, account_id)
      .bind(3, role)
      .bind(4, now_iso)
      .run();
}

void Shares::set_role(const std::string& share_id, const std::string& account_id,
                      const std::string& role) {
  Stmt(store_.raw(), "UPDATE share_members SET role = ?3 WHERE share_id = ?1 AND account_id = ?2")
      .bind(1, share_id)
      .bind(2, account_id)
      .bind(3, role)
      .run();
}

// Keeps the row and only stamps it, so membership() can still report the old role and put_member()
// can revive it. A repeated call overwrites the time.
void Shares::remove_member(const std::string& share_id, const std::string& account_id,
                           const std::string& now_iso) {
  Stmt(store_.raw(),
       "UPDATE share_members SET removed_at = ?3 WHERE share_id = ?1 AND account_id = ?2")
      .bind(1, share_id)
      .bind(2, account_id)
      .bind(3, now_iso)
      .run();
}

std::vector<MemberRow> Shares::members(const std::string& share_id) {
  // The comparison m.role = 'owner' yields 1 or 0, so descending order puts the owner first; the
  // others follow by join time, then by id.
  Stmt s(store_.raw(),
         "SELECT a.id, a.email, a.display_name, a.grammatical_gender, m.role "
         "FROM share_members m JOIN accounts a ON a.id = m.account_id "
         "WHERE m.share_id = ?1 AND m.removed_at IS NULL "
         "ORDER BY m.role = 'owner' DESC, m.joined_at, a.id");
  s.bind(1, share_id);
  std::vector<MemberRow> rows;
  while (s.step()) rows.push_back({person_at(s, 0), s.text(4)});
  return rows;
}

std::vector<ListedShare> Shares::listed_for(const std::string& account_id,
                                            const std::string& now_iso) {
  // The counts are subqueries so that members and invites do not multiply the share's row. The
  // member count includes the account itself, and only open invites of kind 'code' are counted.
  Stmt s(store_.raw(),
         std::string("SELECT ") + kShareColumns +
             ", m.role, o.id, o.email, o.display_name, o.grammatical_gender, "
             "(SELECT count(*) FROM share_members c WHERE c.share_id = s.id "
             "AND c.removed_at IS NULL), "
             "(SELECT count(*) FROM share_invites i WHERE i.share_id = s.id AND i.kind = 'code' "
             "AND " +
             kOpenInvite +
             ") "
             "FROM share_members m JOIN shares s ON s.id = m.share_id "
             "JOIN accounts o ON o.id = s.owner_id "
             "WHERE m.account_id = ?1 AND m.removed_at IS NULL AND s.stopped_at IS NULL "
             "ORDER BY s.created_at, s.id");
  // kOpenInvite has ?2 written into it, so every query using it must bind the current time there,
  // in the same ISO form as expires_at because the two are compared as text.
  s.bind(1, account_id).bind(2, now_iso);
  std::vector<ListedShare> rows;
  while (s.step()) {
    // The share takes columns 0 to 6, the role 7, the owner 8 to 11, and the two counts 12 and 13.
    rows.push_back({share_at(s, 0), s.text(7), person_at(s, 8), s.integer(12), s.integer(13)});
  }
  return rows;
}

// uses and the revoked, accepted and declined times of `invite` are not written; the new row takes
// the table's defaults for them.
void Shares::add_invite(const InviteRow& invite) {
  Stmt s(store_.raw(),
         "INSERT INTO share_invites (code, share_id, kind, role, email, max_uses, expires_at, "
         "invited_by, created_at) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  s.bind(1, invite.code)
      .bind(2, invite.share_id)
      .bind(3, invite.kind)
      .bind(4, invite.role)
      .bind(5, invite.email);
  // bind_optional() is a free function, so the chain is broken here and taken up again from the
  // statement it returns.
  bind_optional(s, 6, invite.max_uses)
      .bind(7, invite.expires_at)
      .bind(8, invite.invited_by)
      .bind(9, invite.created_at)
      .run();
}

// Finds the invite in whatever state it is, so the caller has to look at its expiry and its
// revoked and accepted times.
std::optional<InviteRow> Shares::invite(const std::string& code) {
  Stmt s(store_.raw(),
         std::string("SELECT ") + kInviteColumns + " FROM share_invites i WHERE i.code = ?1");
  s.bind(1, code);
  if (!s.step()) return std::nullopt;
  return invite_at(s, 0);
}

std::vector<InviteRow> Shares::open_invites(const std::string& share_id,
                                            const std::string& now_iso) {
  Stmt s(store_.raw(), std::string("SELECT ") + kInviteColumns +
                           " FROM share_invites i WHERE i.share_id = ?1 AND " + kOpenInvite +
                           " ORDER BY i.kind = 'code' DESC, i.created_at, i.code");
  s.bind(1, share_id).bind(2, now_iso);
  std::vector<InviteRow> rows;
  while (s.step()) rows.push_back(invite_at(s, 0));
  return rows;
}

std::vector<InvitationRow> Shares::invitations_to(const std::string& email,
                                                  const std::string& now_iso) {
  // kOpenInvite does not consider declined_at, so declined invitations are left out by a test of
  // their own. Those of a stopped share are left out too.
  Stmt s(store_.raw(),
         std::string("SELECT ") + kInviteColumns + ", " + kShareColumns +
             ", a.id, a.email, a.display_name, a.grammatical_gender "
             "FROM share_invites i JOIN shares s ON s.id = i.share_id "
             "JOIN accounts a ON a.id = i.invited_by "
             "WHERE i.kind = 'email' AND i.email = ?1 AND i.declined_at IS NULL AND " +
             kOpenInvite + " AND s.stopped_at IS NULL ORDER BY i.created_at DESC, i.code");
  s.bind(1, email).bind(2, now_iso);
  // The offsets add up from the column lists: the invite fills 0 to 12, the share 13 to 19, and
  // the inviter starts at 13 + 7 = 20.
  std::vector<InvitationRow> rows;
  while (s.step()) rows.push_back({invite_at(s, 0), share_at(s, 13), person_at(s, 20)});
  return rows;
}

std::optional<InviteRow> Shares::open_invitation(const std::string& share_id,
                                                 const std::string& email,
                                                 const std::string& now_iso) {
  // The email is ?3 because kOpenInvite already uses ?2. Unlike invitations_to(), this also finds
  // an invitation that was declined.
  Stmt s(store_.raw(), std::string("SELECT ") + kInviteColumns +
                           " FROM share_invites i WHERE i.share_id = ?1 AND i.kind = 'email' "
                           "AND i.email = ?3 AND " +
                           kOpenInvite + " LIMIT 1");
  s.bind(1, share_id).bind(2, now_iso).bind(3, email);
  if (!s.step()) return std::nullopt;
  return invite_at(s, 0);
}

void Shares::revoke_invite(const std::string& code, const std::string& now_iso) {
  Stmt(store_.raw(), "UPDATE share_invites SET revoked_at = ?2 WHERE code = ?1")
      .bind(1, code)
      .bind(2, now_iso)
      .run();
}

// Setting accepted_at closes the invite for every query that uses kOpenInvite. For a use that
// leaves it open, count_use() raises only the counter.
void Shares::accept_invite(const std::string& code, const std::string& now_iso) {
  Stmt(store_.raw(), "UPDATE share_invites SET accepted_at = ?2, uses = uses + 1 WHERE code = ?1")
      .bind(1, code)
      .bind(2, now_iso)
      .run();
}

// An empty `when` stores NULL, which takes back the decline and lets invitations_to() list the
// invitation again if it is still open.
void Shares::mark_declined(const std::string& code, const std::optional<std::string>& when) {
  Stmt(store_.raw(), "UPDATE share_invites SET declined_at = ?2 WHERE code = ?1")
      .bind(1, code)
      .bind(2, when)
      .run();
}

// Adding inside the SQL avoids reading the count first and writing back a stale value. max_uses is
// not consulted here.
void Shares::count_use(const std::string& code) {
  Stmt(store_.raw(), "UPDATE share_invites SET uses = uses + 1 WHERE code = ?1")
      .bind(1, code)
      .run();
}

}  // namespace server::store
