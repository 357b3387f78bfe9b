// The routes a signed-in person calls with their access token: who is calling
// and from which session, checked before anything else.
#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

#include "server/http/router.hpp"
#include "server/store/accounts.hpp"

namespace server::auth {

struct Caller {
  store::Account account;
  std::string session_id;
};

using CallerHandler =
    std::function<http::Response(const Caller&, const nlohmann::json&, const http::Request&,
                                 http::Context&)>;

enum class Body { none, json_object };

/// The handler of a route that needs a live bearer access token: 401
/// "invalid_token" without one; with Body::json_object, 400 for a body that is
/// not a JSON object; else `fn` with the caller and the body (null for none).
http::Handler caller_route(CallerHandler fn, Body body);

}  // namespace server::auth
