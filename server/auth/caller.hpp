// The routes a signed-in person calls with their access token: who is calling
// and from which session, checked before anything else.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "server/auth/limits.hpp"
#include "server/http/router.hpp"
#include "server/store/accounts.hpp"

namespace server::auth {

/// One call of such a route: the caller, what they sent, and what the handler may use.
struct Call {
  store::Account account;
  std::string session_id;
  /// The JSON object body; null for a route that takes none.
  nlohmann::json body;
  const http::Request& request;
  http::Context& context;
  const Limits& limits;
};

/// Sessions last used since this moment can still refresh; older ones have ended.
std::int64_t live_since(const Call& call);

using CallHandler = http::Response (*)(const Call&);

enum class Body { none, json_object };

/// The handler of a route that needs a live bearer access token: 401
/// "invalid_token" without one; with Body::json_object, 400 for a body that is
/// not a JSON object; else `fn` with the call.
http::Handler caller_route(CallHandler fn, Body body, const Limits& limits);

}  // namespace server::auth
