// The share records as the app reads them.
#include "server/shares/share_json.hpp"

namespace server::shares {

namespace {

using nlohmann::json;

// Turns share store rows into the JSON objects the app receives. The builders nest: person_json
// fills the owner inside share_json, and listing_json adds its counts to that record. An absent
// optional usually becomes JSON null, so its key stays in the object; pending_json writes an empty
// string instead. Nothing is read from the store here, so facts such as whether an address has an
// account must come in as arguments.
json text_or_null(const std::optional<std::string>& text) { return text ? json(*text) : json(); }

json integer_or_null(const std::optional<std::int64_t>& value) {
  return value ? json(*value) : json();
}

// The part of the address before "@": accounts have no user names of their own.
std::string username_of(const std::string& email) { return email.substr(0, email.find('@')); }

}  // namespace

json person_json(const store::Person& person) {
  return {{"userId", person.account_id},
          {"displayName", text_or_null(person.display_name)},
          {"email", person.email},
          {"grammaticalGender", person.grammatical_gender}};
}

json share_json(const store::ShareRow& share, const std::string& role, const store::Person& owner) {
  return {{"id", share.id},
          {"entity", share.entity},
          {"entityId", share.entity_id},
          {"title", share.title},
          {"role", role},
          {"status", "active"},
          {"owner", person_json(owner)}};
}

json listing_json(const store::ListedShare& listed) {
  auto record = share_json(listed.share, listed.role, listed.owner);
  record["memberCount"] = listed.member_count;
  // Members other than the owner get the key with null, not a zero that would read as "no open
  // codes".
  record["inviteCodeCount"] = listed.role == "owner" ? json(listed.code_count) : json();
  return record;
}

json member_json(const store::MemberRow& member) {
  return {{"userId", member.person.account_id},
          {"email", member.person.email},
          {"displayName", text_or_null(member.person.display_name)},
          {"username", username_of(member.person.email)},
          {"role", member.role},
          {"status", "active"},
          {"grammaticalGender", member.person.grammatical_gender}};
}

json invite_json(const store::InviteRow& invite, bool account_exists) {
  json record = {{"code", invite.code},
                 {"kind", invite.kind},
                 {"role", invite.role},
                 {"email", text_or_null(invite.email)},
                 {"maxUses", integer_or_null(invite.max_uses)},
                 {"uses", invite.uses},
                 {"expiresAt", text_or_null(invite.expires_at)}};
  // For other kinds the key is left out altogether and the argument is ignored.
  if (invite.kind == "email") record["accountExists"] = account_exists;
  return record;
}

json pending_json(const store::InviteRow& invite, bool account_exists) {
  return {{"kind", "pending"},
          {"email", invite.email.value_or("")},
          {"code", invite.code},
          {"role", invite.role},
          {"expiresAt", invite.expires_at.value_or("")},
          {"accountExists", account_exists}};
}

// The inviter is spelled out instead of built by person_json, which would add the inviter's
// account id.
json invitation_json(const store::InvitationRow& row) {
  return {{"code", row.invite.code},
          {"entity", row.share.entity},
          {"title", row.share.title},
          {"role", row.invite.role},
          {"inviter",
           {{"displayName", text_or_null(row.inviter.display_name)},
            {"email", row.inviter.email},
            {"grammaticalGender", row.inviter.grammatical_gender}}},
          {"invitedAt", row.invite.created_at}};
}

}  // namespace server::shares
