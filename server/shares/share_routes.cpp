// Puts the share handlers on their paths.
#include "server/shares/share_routes.hpp"

#include "server/shares/share_handlers.hpp"

namespace server::shares {

namespace {

// Binds the share handlers to methods and paths. The bare "/api/shares" gets two routes of its
// own, while everything below it goes through one dispatcher driven by this table. A star here
// stands for one segment, as the share id in "/api/shares/shr_1/members"; in the router's patterns
// it covers the whole rest of the path. No method and path fit two rows, so their order doesn't
// matter.
std::vector<ShareRoute> routes_under_shares(const ShareLimits& limits) {
  return {
      {"GET", {"invitations"}, list_invitations},
      {"POST", {"join"}, join_by_code, true},
      {"POST", {"invites", "*", "accept"}, accept_invitation},
      {"POST", {"invites", "*", "decline"}, decline_invitation},
      {"POST", {"invites", "*", "undecline"}, undecline_invitation},
      {"DELETE", {"*"}, stop_share},
      {"GET", {"*", "members"}, list_members},
      {"POST", {"*", "members"}, invite_by_email, true},
      {"PATCH", {"*", "members", "*"}, change_role, true},
      {"DELETE", {"*", "members", "*"}, remove_member},
      {"POST", {"*", "accept"}, accept_for_share},
      {"GET", {"*", "invites"}, list_invites},
      {"POST", {"*", "invites"}, create_invite, true},
      {"DELETE", {"*", "invites", "*"}, revoke_invite},
      {"POST", {"*", "sync", "push"}, channel_push, false, limits.sync.body_max},
      {"GET", {"*", "sync", "pull"}, channel_pull},
      {"GET", {"*", "sync", "deletions"}, channel_deletions},
  };
}

}  // namespace

void add_share_routes(http::Router& router, const ShareLimits& limits) {
  router.add({"GET", "/api/shares", share_route(list_shares, false, limits)});
  router.add({"POST", "/api/shares", share_route(create_share, true, limits)});
  // The same dispatcher serves all four entries below, so a new method in the table also needs an
  // entry here to be reached.
  const auto under = share_dispatch(routes_under_shares(limits), limits);
  // One entry per method; the push's body cap covers every POST, and the
  // dispatch holds the other routes to their own.
  router.add({"GET", "/api/shares/*", under});
  router.add({"POST", "/api/shares/*", under, limits.sync.body_max});
  router.add({"PATCH", "/api/shares/*", under});
  router.add({"DELETE", "/api/shares/*", under});
}

}  // namespace server::shares
