// The share records as the app reads them.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "server/store/shares.hpp"

namespace server::shares {

/// {userId, displayName, email, grammaticalGender}.
nlohmann::json person_json(const store::Person& person);

/// The share as seen by a member of `role`.
nlohmann::json share_json(const store::ShareRow& share, const std::string& role,
                          const store::Person& owner);

/// The share with its member count, and the open codes' count for its owner
/// (null for the others).
nlohmann::json listing_json(const store::ListedShare& listed);

nlohmann::json member_json(const store::MemberRow& member);

/// An open invite as the owner lists it; `account_exists` only for an
/// e-mail invitation.
nlohmann::json invite_json(const store::InviteRow& invite, bool account_exists);

/// The answer to an e-mail invitation just sent.
nlohmann::json pending_json(const store::InviteRow& invite, bool account_exists);

/// An invitation as its addressee sees it.
nlohmann::json invitation_json(const store::InvitationRow& row);

}  // namespace server::shares
