// What this server is: "/health" for monitors, and the public config the app
// reads for the server's version and schema.
#pragma once

#include "server/http/router.hpp"
#include "server/options.hpp"

namespace server {

/// "/health" and "/api/auth/config"; both answer in every sign-in mode.
void add_facts_routes(http::Router& router, AuthMode mode);

}  // namespace server
