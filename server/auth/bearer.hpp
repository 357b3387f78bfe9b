// The account behind a request's bearer token, for the routes that need one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/http/message.hpp"
#include "server/store/sessions.hpp"

namespace server::auth {

/// The session and account of the "Authorization: Bearer <token>" header
/// when the token is a live access token (unexpired, its session not
/// revoked); empty for a missing, malformed, unknown or expired one.
std::optional<store::TokenOwner> bearer_owner(const http::Request& request,
                                              store::Sessions& sessions, std::int64_t now);

}  // namespace server::auth
