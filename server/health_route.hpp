// "/health": what this server is and how clients sign in to it.
#pragma once

#include "server/http/router.hpp"
#include "server/options.hpp"

namespace server {

void add_health_route(http::Router& router, AuthMode mode);

}  // namespace server
