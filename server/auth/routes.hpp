// Route groups of the account service; each adds its routes to the table.
#pragma once

#include "server/auth/limits.hpp"
#include "server/http/router.hpp"

namespace server::auth {

/// "/api/auth/login", "/api/auth/login/totp", "/api/auth/signup", "/api/auth/refresh".
void add_sign_in_api_routes(http::Router& router, const Limits& limits);

/// "/authorize" (GET form, POST sign-in) and "/token".
void add_browser_sign_in_routes(http::Router& router, const Limits& limits);

/// "/desktop/signed-in" and the other hand-back pages.
void add_hand_back_routes(http::Router& router);

}  // namespace server::auth
