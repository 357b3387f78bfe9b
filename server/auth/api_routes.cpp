// The JSON sign-in routes: password, second step, sign-up and token refresh.
#include <variant>

#include "server/auth/routes.hpp"
#include "server/auth/sign_in.hpp"
#include "server/auth/tokens.hpp"
#include "server/clock.hpp"
#include "server/crypto/bytes.hpp"
#include "server/crypto/scrypt.hpp"
#include "server/http/json_body.hpp"
#include "server/store/accounts.hpp"
#include "server/text.hpp"

namespace server::auth {

namespace {

using http::Context;
using http::Request;
using http::Response;
using nlohmann::json;

using JsonHandler = Response (*)(const json&, const Request&, Context&, const Limits&);

// The last step shared by login, login_second_step and signup: it opens the session and builds the
// token answer. It makes no checks itself, so callers must have finished theirs. Sign-up passes
// 201 as the status, the others keep 200.
Response signed_in(store::Accounts& accounts, const store::Account& account, const json& body,
                   const Request& request, std::int64_t now, const Limits& limits,
                   int status = 200) {
  // A missing "client" becomes a JSON null. value() needs an object to work on, which the binding
  // in add_sign_in_api_routes guarantees.
  const auto client = session_client_of(body.value("client", json()), request.header("user-agent"));
  const auto pair = start_session(accounts, account, client, now, limits);
  // The account is read again after the session was started, so the answer shows the stored row
  // and not the caller's earlier copy.
  return http::json(status, token_answer(pair, *accounts.by_id(account.id), now));
}

Response login(const json& body, const Request& request, Context& context, const Limits& limits) {
  const auto identifier = http::string_member(body, "identifier");
  const auto password = http::string_member(body, "password");
  // An empty password is not refused here; it goes on to check_password like any other.
  if (!identifier || !password || identifier->empty()) {
    return http::error(400, "invalid_request", context.request_id);
  }
  store::Accounts accounts(context.store);
  const auto now = context.clock.now_ms();
  const auto outcome =
      check_password(accounts, trimmed(*identifier), *password, request.remote_host, now, limits);
  if (const auto* t = std::get_if<Throttled>(&outcome))
    return throttled_answer(*t, context.request_id);
  if (std::holds_alternative<BadCredentials>(outcome)) {
    // One code for all bad credentials: the answer does not say whether the name or the password
    // was wrong.
    return http::error(401, "invalid_credentials", context.request_id);
  }
  const auto& account = std::get<store::Account>(outcome);
  // With a TOTP secret no session is opened yet. The client gets only an mfa_token, which
  // login_second_step exchanges for the real tokens together with a code.
  if (!account.totp_secret) return signed_in(accounts, account, body, request, now, limits);
  return http::json(200, {{"mfa_required", true},
                          {"mfa_token", open_second_step(accounts, account, now, limits)}});
}

Response login_second_step(const json& body, const Request& request, Context& context,
                           const Limits& limits) {
  const auto token = http::string_member(body, "mfa_token");
  const auto code = http::string_member(body, "code");
  if (!token || !code) return http::error(400, "invalid_request", context.request_id);
  store::Accounts accounts(context.store);
  const auto now = context.clock.now_ms();
  // The challenge is looked up by the token's hash, and the same hash removes it once the code was
  // right.
  const auto token_hash = crypto::sha256_hex(*token);
  const auto account_id = accounts.mfa_challenge(token_hash, now);
  // A challenge that is not found and an account that no longer exists end in the same 401.
  const auto account = account_id ? accounts.by_id(*account_id) : std::nullopt;
  if (!account) return http::error(401, "invalid_mfa_token", context.request_id);
  // The lock is tested before the code, so a right code is refused too while it lasts.
  if (auto lock = second_step_lock(accounts, *account, now, limits)) {
    return throttled_answer(*lock, context.request_id);
  }
  // A wrong code leaves the challenge in place, so the client can try again with the same
  // mfa_token until it expires or the lock sets in.
  if (!check_second_step(accounts, *account, trimmed(*code), now, limits)) {
    return http::error(401, "invalid_code", context.request_id);
  }
  // Dropped before the session starts, so that one mfa_token cannot open a second session later.
  accounts.drop_mfa_challenge(token_hash);
  return signed_in(accounts, *account, body, request, now, limits);
}

Response signup(const json& body, const Request& request, Context& context, const Limits& limits) {
  const auto email = http::string_member(body, "email");
  const auto password = http::string_member(body, "password");
  const auto name = http::string_member(body, "displayName");
  // A display name may be left out, but one that is present with the wrong type is refused rather
  // than ignored.
  if (!email || !password || (!name && !http::absent(body, "displayName")) ||
      (name && code_points(*name) > kDisplayNameMax)) {
    return http::error(400, "invalid_request", context.request_id);
  }
  const std::string address = trimmed(*email);
  if (!plausible_email(address)) return http::error(400, "invalid_email", context.request_id);
  const auto length = static_cast<std::int64_t>(code_points(*password));
  if (length < limits.password_min) return http::error(400, "weak_password", context.request_id);
  if (length > limits.password_max) {
    return http::error(400, "password_too_long", context.request_id);
  }
  store::Accounts accounts(context.store);
  const auto now = context.clock.now_ms();
  // Counted per remote host, and placed before hash_password, so that a throttled sign-up does not
  // cost the slow hashing.
  if (auto lock = throttle_of(accounts, "signup:ip:" + request.remote_host, limits.signup_ip_max,
                              limits.signup_ip_window_ms, limits.signup_ip_window_ms, now)) {
    return throttled_answer(*lock, context.request_id);
  }
  const auto locale = http::string_member(body, "locale");
  // A blank display name is stored as none. Any locale other than "ar", a missing one included,
  // becomes "en".
  store::NewAccount fresh{
      {store::new_account_id(), address,
       name && !trimmed(*name).empty() ? std::optional(trimmed(*name)) : std::nullopt,
       crypto::hash_password(*password), locale == "ar" ? "ar" : "en", std::nullopt},
      {},
      iso_of(now)};
  // Whether the address is free is decided by the insertion itself, not by a lookup before it that
  // a parallel sign-up could overtake.
  auto created = accounts.create(fresh);
  if (!created) return http::error(409, "email_taken", context.request_id);
  return signed_in(accounts, created.value(), body, request, now, limits, 201);
}

Response refresh(const json& body, const Request&, Context& context, const Limits& limits) {
  const auto token = http::string_member(body, "refresh_token");
  if (!token || token->empty()) return http::error(400, "invalid_request", context.request_id);
  store::Accounts accounts(context.store);
  // An empty result covers whatever made the token unusable, and the client gets one and the same
  // 401 for it.
  const auto answer = refresh_answer(accounts, *token, context.clock.now_ms(), limits);
  if (!answer) return http::error(401, "invalid_refresh", context.request_id);
  return http::json(200, *answer);
}

}  // namespace

void add_sign_in_api_routes(http::Router& router, const Limits& limits) {
  // Each of these takes a JSON object body; what is not one is answered here.
  auto bind = [&limits](JsonHandler fn) {
    // The router keeps this handler after the function has returned, so it holds its own copies of
    // fn and limits. The outer lambda may capture by reference because it is used only within this
    // call.
    return [fn, limits](const Request& r, Context& c) {
      auto parsed = http::json_object_body(r, c.request_id);
      // A body that was refused is answered here, so the handlers can rely on getting a JSON
      // object.
      if (auto* refused = std::get_if<Response>(&parsed)) return *refused;
      return fn(std::get<json>(parsed), r, c, limits);
    };
  };
  router.add({"POST", "/api/auth/login", bind(login)});
  router.add({"POST", "/api/auth/login/totp", bind(login_second_step)});
  router.add({"POST", "/api/auth/signup", bind(signup)});
  router.add({"POST", "/api/auth/refresh", bind(refresh)});
}

}  // namespace server::auth
