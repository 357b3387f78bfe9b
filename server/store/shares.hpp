// Shares of a list or project: the share, its members with their roles, and
// its invites (codes and e-mail invitations). Times are ISO texts in UTC with
// milliseconds, so they compare as texts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "server/store/store.hpp"

namespace server::store {

struct ShareRow {
  std::string id;
  std::string owner_id;
  std::string entity;  // "list" or "project"
  std::string entity_id;
  std::string title;
  std::string created_at;
  std::optional<std::string> stopped_at;
};

/// An account as others see it in a share.
struct Person {
  std::string account_id;
  std::string email;
  std::optional<std::string> display_name;
  std::string grammatical_gender;
};

struct Membership {
  std::string role;  // "owner", "editor" or "viewer"
  bool active = false;
};

struct MemberRow {
  Person person;
  std::string role;
};

/// A share as one member lists it.
struct ListedShare {
  ShareRow share;
  std::string role;
  Person owner;
  std::int64_t member_count = 0;
  std::int64_t code_count = 0;
};

struct InviteRow {
  std::string code;
  std::string share_id;
  std::string kind;  // "code" or "email"
  std::string role;  // "editor" or "viewer"
  std::optional<std::string> email;
  std::optional<std::int64_t> max_uses;
  std::int64_t uses = 0;
  std::optional<std::string> expires_at;
  std::string invited_by;
  std::string created_at;
  std::optional<std::string> revoked_at;
  std::optional<std::string> accepted_at;
  std::optional<std::string> declined_at;
};

/// An e-mail invitation with its share and who sent it.
struct InvitationRow {
  InviteRow invite;
  ShareRow share;
  Person inviter;
};

/// "shr_" and 32 random hexadecimal digits.
std::string new_share_id();

class Shares {
 public:
  explicit Shares(Store& store) : store_(store) {}

  /// Adds the share and its owner as its first member.
  void create(const ShareRow& share);
  std::optional<ShareRow> by_id(const std::string& id);
  /// The owner's live share of that list or project, if one exists.
  std::optional<ShareRow> live_of(const std::string& owner_id, const std::string& entity_id);
  /// Marks the share stopped, ends its open invites and drops its channel.
  void stop(const std::string& id, const std::string& now_iso);

  std::optional<Membership> membership(const std::string& share_id, const std::string& account_id);
  /// Adds the member, or brings a removed one back, with `role`.
  void put_member(const std::string& share_id, const std::string& account_id,
                  const std::string& role, const std::string& now_iso);
  void set_role(const std::string& share_id, const std::string& account_id,
                const std::string& role);
  void remove_member(const std::string& share_id, const std::string& account_id,
                     const std::string& now_iso);
  /// Active members, the owner first, then by joining.
  std::vector<MemberRow> members(const std::string& share_id);
  /// The live shares the account is an active member of, oldest first.
  std::vector<ListedShare> listed_for(const std::string& account_id, const std::string& now_iso);

  void add_invite(const InviteRow& invite);
  std::optional<InviteRow> invite(const std::string& code);
  /// Open invites of the share: not revoked, accepted or expired; codes first.
  std::vector<InviteRow> open_invites(const std::string& share_id, const std::string& now_iso);
  /// The open, undeclined e-mail invitations of live shares to `email`.
  std::vector<InvitationRow> invitations_to(const std::string& email, const std::string& now_iso);
  /// The open e-mail invitation of the share to `email`, declined or not.
  std::optional<InviteRow> open_invitation(const std::string& share_id, const std::string& email,
                                           const std::string& now_iso);
  void revoke_invite(const std::string& code, const std::string& now_iso);
  void accept_invite(const std::string& code, const std::string& now_iso);
  /// Sets or clears the decline mark.
  void mark_declined(const std::string& code, const std::optional<std::string>& when);
  void count_use(const std::string& code);

 private:
  Store& store_;
};

}  // namespace server::store
