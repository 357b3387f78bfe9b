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

/// "/api/auth/me", "/api/auth/profile", "/api/auth/password", "/api/auth/email/verify/send".
void add_account_routes(http::Router& router, const Limits& limits);

/// "/api/auth/totp/enroll", "/activate", "/disable", "/recovery-codes".
void add_two_step_routes(http::Router& router, const Limits& limits);

/// "/api/auth/sessions" (list, revoke one, revoke the others) and "/api/auth/passkeys".
void add_session_routes(http::Router& router, const Limits& limits);

/// "/api/account/delete" and "/api/auth/logout".
void add_deletion_routes(http::Router& router, const Limits& limits);

/// "/settings/account", the page the app opens in the browser for passkeys.
void add_account_page_route(http::Router& router);

}  // namespace server::auth
