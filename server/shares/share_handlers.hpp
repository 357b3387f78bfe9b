// The handlers of the share routes, by file; share_routes.cpp puts them on paths.
#pragma once

#include "server/shares/share_call.hpp"

namespace server::shares {

// member_routes.cpp: a share, its members and its invites.
http::Response list_shares(const ShareCall& call);
http::Response create_share(const ShareCall& call);
http::Response stop_share(const ShareCall& call);
http::Response list_members(const ShareCall& call);
http::Response invite_by_email(const ShareCall& call);
http::Response change_role(const ShareCall& call);
http::Response remove_member(const ShareCall& call);
http::Response list_invites(const ShareCall& call);
http::Response create_invite(const ShareCall& call);
http::Response revoke_invite(const ShareCall& call);

// invitation_routes.cpp: what an invited person does.
http::Response list_invitations(const ShareCall& call);
http::Response accept_for_share(const ShareCall& call);
http::Response accept_invitation(const ShareCall& call);
http::Response decline_invitation(const ShareCall& call);
http::Response undecline_invitation(const ShareCall& call);
http::Response join_by_code(const ShareCall& call);

// channel_routes.cpp: the share's sync channel.
http::Response channel_push(const ShareCall& call);
http::Response channel_pull(const ShareCall& call);
http::Response channel_deletions(const ShareCall& call);

}  // namespace server::shares
