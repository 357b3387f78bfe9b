// Ending things: deleting the account, and revoking a session at sign-out.
#include <string>
#include <variant>

#include "server/auth/caller.hpp"
#include "server/auth/routes.hpp"
#include "server/auth/sign_in.hpp"
#include "server/crypto/bytes.hpp"
#include "server/http/json_body.hpp"
#include "server/store/account_settings.hpp"
#include "server/store/sessions.hpp"
#include "server/text.hpp"

namespace server::auth {

namespace {

using http::Context;
using http::Request;
using http::Response;
using nlohmann::json;

// Typed address, then password, then the second step when it is on; every
// wrong password or code counts towards the account's lock.
Response delete_account(const Call& call) {
  const auto confirm = http::string_member(call.body, "confirm");
  const auto password = http::string_member(call.body, "password");
  const auto code = http::string_member(call.body, "code");
  if (!confirm || !password || (!code && !http::absent(call.body, "code"))) {
    return http::error(400, "invalid_request", call.context.request_id);
  }
  const auto& account = call.account;
  store::Accounts accounts(call.context.store);
  const auto now = call.context.clock.now_ms();
  if (auto lock = second_step_lock(accounts, account, now, call.limits)) {
    return throttled_answer(*lock, call.context.request_id, "locked");
  }
  if (ascii_lower(trimmed(*confirm)) != ascii_lower(account.email)) {
    return http::error(400, "confirmation_mismatch", call.context.request_id);
  }
  const auto outcome = confirm_password(accounts, account, *password, now, call.limits);
  if (const auto* t = std::get_if<Throttled>(&outcome))
    return throttled_answer(*t, call.context.request_id, "locked");
  if (std::holds_alternative<BadCredentials>(outcome)) {
    return http::error(401, "invalid_password", call.context.request_id);
  }
  if (account.totp_secret &&
      !check_second_step(accounts, account, trimmed(code.value_or("")), now, call.limits)) {
    return http::error(401, "invalid_code", call.context.request_id);
  }
  store::AccountSettings(call.context.store).remove(account.id);
  return http::json(200, {{"ok", true}, {"deleted", true}});
}

// Signing out sends the refresh token alone: the access token may have run
// out while the device was offline. Holding the refresh token is the proof.
// An unknown token is answered the same, so the answer tells nothing.
Response log_out(const Request& request, Context& context) {
  auto parsed = http::json_object_body(request, context.request_id);
  if (auto* refused = std::get_if<Response>(&parsed)) return *refused;
  const auto token = http::string_member(std::get<json>(parsed), "refresh_token");
  if (!token || token->empty()) return http::error(400, "invalid_request", context.request_id);
  store::Sessions sessions(context.store);
  if (const auto owner = sessions.owner_of_refresh_token(crypto::sha256_hex(*token))) {
    sessions.revoke(owner->account_id, owner->session_id, context.clock.now_ms());
  }
  return http::json(200, {{"ok", true}});
}

}  // namespace

void add_deletion_routes(http::Router& router, const Limits& limits) {
  router.add(
      {"POST", "/api/account/delete", caller_route(delete_account, Body::json_object, limits)});
  router.add({"POST", "/api/auth/logout", log_out});
}

}  // namespace server::auth
