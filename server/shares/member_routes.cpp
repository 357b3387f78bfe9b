// A share, its members and its invites, as its owner and members see them.
#include <variant>

#include "server/clock.hpp"
#include "server/shares/share_handlers.hpp"
#include "server/shares/share_input.hpp"
#include "server/shares/share_json.hpp"
#include "server/text.hpp"

namespace server::shares {

namespace {

using http::Response;
using nlohmann::json;

// Runs a share from its creation to its end: who is in it, with which role, and which invites are
// open. Apart from listing and creating shares, which concern only the caller's own account, the
// handlers begin with member_access or owner_access and go on only if that gives no Response.
// After that, input is read and checked, the present state is looked up, and the single write
// comes last, so a refused call changes nothing. Both kinds of invite are started by new_invite
// and completed by their handler before they are stored.
constexpr std::int64_t kInvitationDays = 30;
constexpr std::int64_t kDayMs = 24LL * 60 * 60 * 1000;
// New codes are drawn again on the rare clash with a stored one.
constexpr int kCodeDraws = 8;

// Looks each drawn code up before handing it out and throws std::runtime_error when all the draws
// clash. The lookup also finds revoked and accepted invites, so a spent code that is still stored
// is not given out again.
std::string fresh_code(store::Shares& shares) {
  for (int i = 0; i < kCodeDraws; ++i) {
    auto code = new_invite_code();
    if (!shares.invite(code)) return code;
  }
  throw std::runtime_error("no free invite code");
}

// An invite of the call's share from its caller, with a fresh code.
store::InviteRow new_invite(const ShareCall& call, store::Shares& shares, const char* kind,
                            const std::string& role) {
  // Fills only what both kinds share; address, expiry and use limit are left to the handler, and
  // nothing is stored until it calls add_invite. The share id comes straight from the path, so
  // owner_access must have passed first.
  store::InviteRow invite;
  invite.code = fresh_code(shares);
  invite.share_id = call.params[0];
  invite.kind = kind;
  invite.role = role;
  invite.invited_by = call.account.id;
  invite.created_at = call.now_iso();
  return invite;
}

bool account_exists(const ShareCall& call, const std::optional<std::string>& email) {
  return email && store::Accounts(call.context.store).by_email(*email).has_value();
}

}  // namespace

Response list_shares(const ShareCall& call) {
  json list = json::array();
  for (const auto& listed :
       store::Shares(call.context.store).listed_for(call.account.id, call.now_iso()))
    list.push_back(listing_json(listed));
  return http::json(200, list);
}

// Sharing what is already shared answers that share: a retried create after
// a lost answer makes no second channel.
Response create_share(const ShareCall& call) {
  auto read = read_new_share(call.body);
  if (auto* fault = std::get_if<Fault>(&read)) return call.error(400, fault->code);
  const auto& wanted = std::get<NewShare>(read);
  store::Shares shares(call.context.store);
  // An existing share is answered with 200 and its stored row, so a different title in the
  // repeated request is not applied. Only a new share gets 201.
  if (auto live = shares.live_of(call.account.id, wanted.entity_id))
    return http::json(200, share_json(*live, "owner", person_of(call.account)));
  const store::ShareRow share{store::new_share_id(), call.account.id, wanted.entity,
                              wanted.entity_id,      wanted.title,    call.now_iso(),
                              std::nullopt};
  shares.create(share);
  return http::json(201, share_json(share, "owner", person_of(call.account)));
}

Response stop_share(const ShareCall& call) {
  // A stopped share reads as "not_found" here, so a second stop answers 404 and does not overwrite
  // the first stop time.
  auto access = owner_access(call, call.params[0]);
  if (auto* refused = std::get_if<Response>(&access)) return *refused;
  store::Shares(call.context.store).stop(call.params[0], call.now_iso());
  return http::json(200, {{"ok", true}});
}

Response list_members(const ShareCall& call) {
  // Any active member may see the list, viewers included; only the changes ask for the owner.
  auto access = member_access(call, call.params[0]);
  if (auto* refused = std::get_if<Response>(&access)) return *refused;
  json list = json::array();
  for (const auto& member : store::Shares(call.context.store).members(call.params[0]))
    list.push_back(member_json(member));
  return http::json(200, list);
}

Response invite_by_email(const ShareCall& call) {
  auto access = owner_access(call, call.params[0]);
  if (auto* refused = std::get_if<Response>(&access)) return *refused;
  auto email = read_email(call.body);
  if (auto* fault = std::get_if<Fault>(&email)) return call.error(400, fault->code);
  // A missing role means "editor", unlike in change_role, where it is an error.
  auto role = read_role(call.body, "role", "editor");
  if (auto* fault = std::get_if<Fault>(&role)) return call.error(400, fault->code);
  const auto& address = std::get<std::string>(email);
  store::Shares shares(call.context.store);
  const auto invitee = store::Accounts(call.context.store).by_email(address);
  // An address without an account can be invited too. The account matters only for the membership
  // test and for the flag given to pending_json.
  if (invitee) {
    const auto membership = shares.membership(call.params[0], invitee->id);
    if (membership && membership->active) return call.error(409, "already_member");
  }
  // Holds a share to one open invitation per address; once that one is no longer open, the address
  // can be invited again.
  if (shares.open_invitation(call.params[0], address, call.now_iso()))
    return call.error(409, "already_invited");
  auto invite = new_invite(call, shares, "email", std::get<std::string>(role));
  invite.email = address;
  // 30 days are 30 * 86,400,000 = 2,592,000,000 ms, more than a signed 32-bit integer holds, so
  // both constants must stay 64-bit.
  invite.expires_at = iso_of(call.context.clock.now_ms() + kInvitationDays * kDayMs);
  shares.add_invite(invite);
  return http::json(201, pending_json(invite, invitee.has_value()));
}

Response change_role(const ShareCall& call) {
  auto access = owner_access(call, call.params[0]);
  if (auto* refused = std::get_if<Response>(&access)) return *refused;
  // The empty fallback marks a missing role. read_role returns only "editor" or "viewer" for a
  // role that was sent, so an empty result can mean nothing else.
  auto role = read_role(call.body, "role", "");
  if (auto* fault = std::get_if<Fault>(&role)) return call.error(400, fault->code);
  if (std::get<std::string>(role).empty()) return call.error(400, "invalid_role");
  store::Shares shares(call.context.store);
  const auto target = shares.membership(call.params[0], call.params[1]);
  // The row of someone who left can still be found with `active` unset, so its presence alone does
  // not prove membership.
  if (!target || !target->active) return call.error(404, "user_not_found");
  // The new role can only be "editor" or "viewer", so changing the owner's row would leave nobody
  // whom owner_access lets through.
  if (target->role == "owner") return call.error(409, "cannot_modify_owner");
  shares.set_role(call.params[0], call.params[1], std::get<std::string>(role));
  return http::json(200, {{"ok", true}});
}

// The owner removes anyone but themself; a member removes only themself (leaves).
Response remove_member(const ShareCall& call) {
  auto access = member_access(call, call.params[0]);
  if (auto* refused = std::get_if<Response>(&access)) return *refused;
  const bool is_owner = std::get<Access>(access).role == "owner";
  const bool self = call.params[1] == call.account.id;
  // Comes before the target is looked up, so a plain member cannot use the answers to find out
  // whether some user id belongs to the share.
  if (!is_owner && !self) return call.error(403, "forbidden");
  store::Shares shares(call.context.store);
  const auto target = shares.membership(call.params[0], call.params[1]);
  if (!target || !target->active) return call.error(404, "user_not_found");
  // Also catches an owner trying to leave, since the target is then their own row. The way out for
  // an owner is stop_share.
  if (target->role == "owner") return call.error(409, "cannot_modify_owner");
  shares.remove_member(call.params[0], call.params[1], call.now_iso());
  return http::json(200, {{"ok", true}});
}

Response list_invites(const ShareCall& call) {
  auto access = owner_access(call, call.params[0]);
  if (auto* refused = std::get_if<Response>(&access)) return *refused;
  json list = json::array();
  for (const auto& invite :
       store::Shares(call.context.store).open_invites(call.params[0], call.now_iso()))
    list.push_back(
        invite_json(invite, invite.kind == "email" && account_exists(call, invite.email)));
  return http::json(200, list);
}

Response create_invite(const ShareCall& call) {
  auto access = owner_access(call, call.params[0]);
  if (auto* refused = std::get_if<Response>(&access)) return *refused;
  auto read = read_code_options(call.body, call.now_iso());
  if (auto* fault = std::get_if<Fault>(&read)) return call.error(400, fault->code);
  auto& options = std::get<CodeOptions>(read);
  store::Shares shares(call.context.store);
  auto invite = new_invite(call, shares, "code", options.role);
  // An address here does not make this an e-mail invitation. The kind stays "code", so
  // own_invitation will not find it, and usable_code checks the address when someone joins.
  invite.email = options.email;
  invite.max_uses = options.max_uses;
  invite.expires_at = options.expires_at;
  shares.add_invite(invite);
  return http::json(201, invite_json(invite, false));
}

Response revoke_invite(const ShareCall& call) {
  auto access = owner_access(call, call.params[0]);
  if (auto* refused = std::get_if<Response>(&access)) return *refused;
  store::Shares shares(call.context.store);
  const auto invite = shares.invite(call.params[1]);
  // Codes are looked up across all shares, so the share id must be compared, or an owner could
  // revoke another share's invite. A wrong share, an unknown code and a repeated revoke all answer
  // the same 404.
  if (!invite || invite->share_id != call.params[0] || invite->revoked_at)
    return call.error(404, "not_found");
  shares.revoke_invite(invite->code, call.now_iso());
  return http::json(200, {{"ok", true}});
}

}  // namespace server::shares
