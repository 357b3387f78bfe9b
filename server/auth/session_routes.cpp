// The account's signed-in sessions and its passkeys, as the account page lists
// and ends them.
#include <string>

#include "server/auth/caller.hpp"
#include "server/auth/routes.hpp"
#include "server/clock.hpp"
#include "server/store/sessions.hpp"

namespace server::auth {

namespace {

using http::Response;
using nlohmann::json;

constexpr std::string_view kSessionsPrefix = "/api/auth/sessions/";

json optional_text(const std::optional<std::string>& text) {
  return text ? json(*text) : json(nullptr);
}

// A session lasts while its refresh token can still be traded, which each
// refresh renews from the moment of use.
json session_json(const store::SessionRow& row, const std::string& current, const Limits& limits) {
  return {{"id", row.id},
          {"userId", row.account_id},
          {"app", row.client.app},
          {"appVersion", optional_text(row.client.app_version)},
          {"clientName", optional_text(row.client.client_name)},
          {"clientVersion", optional_text(row.client.client_version)},
          {"os", optional_text(row.client.os)},
          {"device", optional_text(row.client.device)},
          {"userAgent", optional_text(row.client.user_agent)},
          {"createdAt", iso_of(row.created_at)},
          {"lastUsedAt", iso_of(row.last_used_at)},
          {"expiresAt", iso_of(row.last_used_at + limits.refresh_token_ms)},
          {"current", row.id == current}};
}

Response list_sessions(const Call& call) {
  json list = json::array();
  for (const auto& row :
       store::Sessions(call.context.store).live(call.account.id, live_since(call))) {
    list.push_back(session_json(row, call.session_id, call.limits));
  }
  return http::json(200, {{"sessions", list}});
}

Response revoke_session(const Call& call) {
  const std::string id = call.request.path.substr(kSessionsPrefix.size());
  if (!store::Sessions(call.context.store)
           .revoke(call.account.id, id, call.context.clock.now_ms())) {
    return http::error(404, "not_found", call.context.request_id);
  }
  return http::json(200, {{"ok", true}});
}

Response revoke_others(const Call& call) {
  const auto revoked = store::Sessions(call.context.store)
                           .revoke_others(call.account.id, call.session_id, live_since(call),
                                          call.context.clock.now_ms());
  return http::json(200, {{"ok", true}, {"revoked", revoked}});
}

// Passkeys are added on the web only, and this server offers none yet: the
// list is empty and there is nothing to remove.
Response list_passkeys(const Call&) { return http::json(200, {{"passkeys", json::array()}}); }

Response remove_passkey(const Call& call) {
  return http::error(404, "not_found", call.context.request_id);
}

}  // namespace

void add_session_routes(http::Router& router, const Limits& limits) {
  router.add({"GET", "/api/auth/sessions", caller_route(list_sessions, Body::none, limits)});
  router.add({"DELETE", std::string(kSessionsPrefix) + "*",
              caller_route(revoke_session, Body::none, limits)});
  router.add({"POST", "/api/auth/sessions/revoke-others",
              caller_route(revoke_others, Body::json_object, limits)});
  router.add({"GET", "/api/auth/passkeys", caller_route(list_passkeys, Body::none, limits)});
  router.add({"DELETE", "/api/auth/passkeys/*", caller_route(remove_passkey, Body::none, limits)});
}

}  // namespace server::auth
