// The share API: shares of a list or project, their members and invites, and
// each share's sync channel under "/api/shares/{id}/sync". Every route needs
// a live bearer access token (401 "invalid_token"), checked before the body
// is read.
#pragma once

#include "server/http/router.hpp"
#include "server/shares/share_call.hpp"

namespace server::shares {

void add_share_routes(http::Router& router, const ShareLimits& limits);

}  // namespace server::shares
