// The account's signed-in sessions and its passkeys, as the account page lists
// and ends them.
#include <string>

#include "server/auth/caller.hpp"
#include "server/auth/routes.hpp"
#include "server/clock.hpp"
#include "server/store/sessions.hpp"

namespace server::auth {

namespace {

using http::Context;
using http::Request;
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

Response list_sessions(const Caller& caller, Context& context, const Limits& limits) {
  const auto since = context.clock.now_ms() - limits.refresh_token_ms;
  json list = json::array();
  for (const auto& row : store::Sessions(context.store).live(caller.account.id, since)) {
    list.push_back(session_json(row, caller.session_id, limits));
  }
  return http::json(200, {{"sessions", list}});
}

Response revoke_session(const Caller& caller, const Request& request, Context& context) {
  const std::string id = request.path.substr(kSessionsPrefix.size());
  if (!store::Sessions(context.store).revoke(caller.account.id, id, context.clock.now_ms())) {
    return http::error(404, "not_found", context.request_id);
  }
  return http::json(200, {{"ok", true}});
}

Response revoke_others(const Caller& caller, Context& context) {
  const auto revoked = store::Sessions(context.store)
                           .revoke_others(caller.account.id, caller.session_id,
                                          context.clock.now_ms());
  return http::json(200, {{"ok", true}, {"revoked", revoked}});
}

}  // namespace

void add_session_routes(http::Router& router, const Limits& limits) {
  router.add({"GET", "/api/auth/sessions",
              caller_route([limits](const Caller& c, const json&, const Request&,
                                    Context& x) { return list_sessions(c, x, limits); },
                           Body::none)});
  router.add({"DELETE", std::string(kSessionsPrefix) + "*",
              caller_route([](const Caller& c, const json&, const Request& r,
                              Context& x) { return revoke_session(c, r, x); },
                           Body::none)});
  router.add({"POST", "/api/auth/sessions/revoke-others",
              caller_route([](const Caller& c, const json&, const Request&,
                              Context& x) { return revoke_others(c, x); },
                           Body::json_object)});
  // Passkeys are added on the web only, and this server offers none yet: the
  // list is empty and there is nothing to remove.
  router.add({"GET", "/api/auth/passkeys",
              caller_route([](const Caller&, const json&, const Request&, Context&) {
                return http::json(200, {{"passkeys", json::array()}});
              }, Body::none)});
  router.add({"DELETE", "/api/auth/passkeys/*",
              caller_route([](const Caller&, const json&, const Request&, Context& x) {
                return http::error(404, "not_found", x.request_id);
              }, Body::none)});
}

}  // namespace server::auth
