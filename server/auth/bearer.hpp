// The account behind a request's bearer token, for the routes that need one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "server/http/message.hpp"
#include "server/store/accounts.hpp"

namespace server::auth {

/// The account id of the "Authorization: Bearer <token>" header when the
/// token is a live access token (unexpired, its session not revoked); empty
/// for a missing, malformed, unknown or expired one.
std::optional<std::string> bearer_account(const http::Request& request, store::Accounts& accounts,
                                          std::int64_t now);

}  // namespace server::auth
