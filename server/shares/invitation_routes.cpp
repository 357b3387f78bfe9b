// What an invited person does: sees the invitations sent to their address,
// accepts, declines or takes a decline back, and joins with an invite code.
#include <variant>

#include "server/auth/sign_in.hpp"
#include "server/http/json_body.hpp"
#include "server/shares/share_handlers.hpp"
#include "server/shares/share_input.hpp"
#include "server/shares/share_json.hpp"
#include "server/text.hpp"

namespace server::shares {

namespace {

using http::Response;
using nlohmann::json;

// Settles what becomes of an invite for the person it reaches. An e-mail invitation is found by
// its code or by the share and the caller's address, while a typed code first has to pass a
// throttle and the checks of usable_code. Both ways of joining end in admit, which writes the
// membership before it marks the invite as used. Refused codes are stored as throttle events under
// the account's own key, and the next join attempt reads them back to decide whether the caller is
// locked out. Addresses are compared without regard to ASCII case, and an invite with no address
// is addressed to nobody.
bool addressed_to(const store::InviteRow& invite, const store::Account& account) {
  return invite.email && ascii_lower(*invite.email) == ascii_lower(account.email);
}

// The open e-mail invitation `code` of a live share, addressed to the caller.
std::optional<store::InviteRow> own_invitation(const ShareCall& call, const std::string& code) {
  store::Shares shares(call.context.store);
  auto invite = shares.invite(code);
  // A code of another kind or for another address gives the same empty result as an unknown one,
  // so the caller's 404 does not tell that the code exists.
  if (!invite || invite->kind != "email" || !addressed_to(*invite, call.account)) return {};
  if (invite->revoked_at || invite->accepted_at) return {};
  // The times are compared as text, which follows time order only while both sides share one
  // fixed-width UTC form. An invitation that expires at this very instant is already over.
  if (invite->expires_at && *invite->expires_at <= call.now_iso()) return {};
  const auto share = shares.by_id(invite->share_id);
  if (!share || share->stopped_at) return {};
  return invite;
}

bool active_member(store::Shares& shares, const std::string& share_id,
                   const std::string& account_id) {
  const auto membership = shares.membership(share_id, account_id);
  return membership && membership->active;
}

// Makes the caller a member with the invite's role; the share as they now see it.
Response admit(const ShareCall& call, const store::InviteRow& invite) {
  store::Shares shares(call.context.store);
  // Tested before anything is written, so a present member, the owner included, keeps their role
  // instead of taking the invite's, and the invite is not used up.
  if (active_member(shares, invite.share_id, call.account.id))
    return call.error(409, "already_member");
  // Used below without a test of its own: whoever calls admit must first have found the invite's
  // share to be live.
  const auto share = shares.by_id(invite.share_id);
  shares.put_member(invite.share_id, call.account.id, invite.role, call.now_iso());
  // An e-mail invitation is spent by one acceptance. A code, even one bound to an address, only
  // gains a use, which usable_code holds against max_uses at the next join.
  if (invite.kind == "email") {
    shares.accept_invite(invite.code, call.now_iso());
  } else {
    shares.count_use(invite.code);
  }
  return http::json(200, share_json(*share, invite.role, owner_of(call, *share)));
}

std::string join_key(const store::Account& account) { return "share:join:" + account.id; }

// Locked while the caller's failed joins within the window reach the sign-in limit.
std::optional<auth::Throttled> join_lock(const ShareCall& call) {
  const auto now = call.context.clock.now_ms();
  const auto& limits = call.limits.auth;
  // Only events younger than the window are asked for, so old failures stop counting without being
  // deleted here.
  const auto failures =
      store::Accounts(call.context.store)
          .throttle_events(join_key(call.account), now - limits.lockout_window_ms);
  if (static_cast<std::int64_t>(failures.size()) < limits.login_fail_max) return std::nullopt;
  // The lock is measured from the first event returned, not from this call, so asking again does
  // not prolong it.
  const auto until = failures.front() + limits.lockout_ms;
  if (until <= now) return std::nullopt;
  // Rounds up to whole seconds: 1 ms left gives 1, 1000 ms gives 1 and 1001 ms gives 2. As `until`
  // is later than `now` here, the answer is never 0.
  return auth::Throttled{(until - now + 999) / 1000};
}

// Stores the failure and then answers, so a refusal made through here counts towards join_lock.
// The "already_member" answers use call.error instead and cost the caller nothing.
Response failed_join(const ShareCall& call, int status, std::string_view code) {
  store::Accounts(call.context.store)
      .add_throttle_event(join_key(call.account), call.context.clock.now_ms());
  return call.error(status, code);
}

// A code that could admit the caller: unknown, revoked, expired and stopped
// ones read as unknown.
std::variant<store::InviteRow, Response> usable_code(const ShareCall& call,
                                                     const std::string& code) {
  store::Shares shares(call.context.store);
  // normalised_code returns an empty string for input that cannot be a code. That skips the lookup
  // but still ends as a counted "not_found" below.
  const auto invite = code.empty() ? std::nullopt : shares.invite(code);
  const auto share = invite ? shares.by_id(invite->share_id) : std::nullopt;
  const bool live = invite && !invite->revoked_at && !invite->accepted_at &&
                    (!invite->expires_at || *invite->expires_at > call.now_iso()) && share &&
                    !share->stopped_at;
  if (!live) return failed_join(call, 404, "not_found");
  // Only a code bound to an address is tested; one without an address admits whoever types it.
  if (invite->email && !addressed_to(*invite, call.account))
    return failed_join(call, 403, "invite_email_mismatch");
  // A member joining again is told so even when the code has since run out.
  if (active_member(shares, invite->share_id, call.account.id))
    return call.error(409, "already_member");
  // With max_uses 3, the third join still passes at 2 uses and the fourth is refused at 3. Without
  // max_uses there is no limit.
  if (invite->max_uses && invite->uses >= *invite->max_uses)
    return failed_join(call, 409, "code_exhausted");
  return *invite;
}

}  // namespace

Response list_invitations(const ShareCall& call) {
  store::Shares shares(call.context.store);
  json list = json::array();
  for (const auto& row : shares.invitations_to(call.account.email, call.now_iso())) {
    if (active_member(shares, row.share.id, call.account.id)) continue;
    list.push_back(invitation_json(row));
  }
  return http::json(200, list);
}

Response accept_for_share(const ShareCall& call) {
  store::Shares shares(call.context.store);
  const auto share = shares.by_id(call.params[0]);
  if (!share || share->stopped_at) return call.error(404, "not_found");
  const auto invite = shares.open_invitation(share->id, call.account.email, call.now_iso());
  if (!invite) {
    // No open invitation may simply mean it was accepted before, so a repeated accept by a member
    // answers 409 and not 404.
    return active_member(shares, share->id, call.account.id) ? call.error(409, "already_member")
                                                             : call.error(404, "not_invited");
  }
  return admit(call, *invite);
}

Response accept_invitation(const ShareCall& call) {
  const auto invite = own_invitation(call, call.params[0]);
  if (!invite) return call.error(404, "not_found");
  return admit(call, *invite);
}

Response decline_invitation(const ShareCall& call) {
  const auto invite = own_invitation(call, call.params[0]);
  if (!invite) return call.error(404, "not_found");
  // A decline is only a mark: own_invitation does not look at it, so a declined invitation can
  // still be accepted or taken back until it expires or is revoked.
  store::Shares(call.context.store).mark_declined(invite->code, call.now_iso());
  return http::json(200, {{"ok", true}});
}

Response undecline_invitation(const ShareCall& call) {
  const auto invite = own_invitation(call, call.params[0]);
  if (!invite) return call.error(404, "not_found");
  store::Shares(call.context.store).mark_declined(invite->code, std::nullopt);
  return http::json(200, {{"ok", true}});
}

Response join_by_code(const ShareCall& call) {
  // The lock comes before the body is read, so a locked caller is refused whatever they send, and
  // the refusal adds no new failure.
  if (auto lock = join_lock(call)) return auth::throttled_answer(*lock, call.context.request_id);
  const auto typed = http::string_member(call.body, "code");
  if (!typed) return call.error(400, "invalid_request");
  auto usable = usable_code(call, normalised_code(*typed));
  if (auto* refused = std::get_if<Response>(&usable)) return *refused;
  return admit(call, std::get<store::InviteRow>(usable));
}

}  // namespace server::shares
