// The routes a signed-in person calls with their access token.
#include "server/auth/caller.hpp"

#include <variant>

#include "server/auth/bearer.hpp"
#include "server/http/json_body.hpp"
#include "server/store/sessions.hpp"

namespace server::auth {

std::int64_t live_since(const Call& call) {
  return call.context.clock.now_ms() - call.limits.refresh_token_ms;
}

http::Handler caller_route(CallHandler fn, Body body, const Limits& limits) {
  return [fn, body, limits](const http::Request& request, http::Context& context) {
    store::Sessions sessions(context.store);
    const auto owner = bearer_owner(request, sessions, context.clock.now_ms());
    auto account = owner ? store::Accounts(context.store).by_id(owner->account_id) : std::nullopt;
    if (!account) return http::error(401, "invalid_token", context.request_id);
    nlohmann::json object;
    if (body == Body::json_object) {
      auto parsed = http::json_object_body(request, context.request_id);
      if (auto* refused = std::get_if<http::Response>(&parsed)) return *refused;
      object = std::move(std::get<nlohmann::json>(parsed));
    }
    return fn(
        {std::move(*account), owner->session_id, std::move(object), request, context, limits});
  };
}

}  // namespace server::auth
