// Turning two-step verification on and off, and renewing its recovery codes.
#include <string>

#include "server/auth/caller.hpp"
#include "server/auth/routes.hpp"
#include "server/auth/sign_in.hpp"
#include "server/auth/two_step.hpp"
#include "server/http/json_body.hpp"
#include "server/store/account_settings.hpp"
#include "server/text.hpp"

namespace server::auth {

namespace {

using http::Response;
using nlohmann::json;

// Sends the plain codes and leaves the digests out. The store is given only digests, so this
// answer is the one chance to see the codes.
Response codes_answer(const RecoveryCodes& codes) {
  return http::json(200, {{"recoveryCodes", codes.codes}});
}

// Leaves two-step verification off: the secret waits as pending until activate sees a code made
// from it.
Response enroll(const Call& call) {
  if (call.account.totp_secret) {
    return http::error(409, "mfa_already_enabled", call.context.request_id);
  }
  // A new enrolment replaces one never finished: only the latest QR code counts.
  const std::string secret = new_totp_secret();
  store::AccountSettings(call.context.store).set_pending_totp(call.account.id, secret);
  return http::json(
      200, {{"secret", secret}, {"uri", otpauth_uri(call.account.email, secret, call.limits)}});
}

Response activate(const Call& call) {
  const auto code = http::string_member(call.body, "code");
  if (!code) return http::error(400, "invalid_request", call.context.request_id);
  const auto& account = call.account;
  if (account.totp_secret) return http::error(409, "mfa_already_enabled", call.context.request_id);
  if (!account.totp_pending_secret)
    return http::error(409, "mfa_not_enrolled", call.context.request_id);
  store::Accounts accounts(call.context.store);
  const auto now = call.context.clock.now_ms();
  // Checked before the code, so during a lock even a right code gets 429.
  if (auto lock = second_step_lock(accounts, account, now, call.limits)) {
    return throttled_answer(*lock, call.context.request_id);
  }
  // Checked against the pending secret, which proves that the app holds it before sign-in starts
  // to depend on it.
  const auto step = check_code_of(accounts, account, *account.totp_pending_secret, trimmed(*code),
                                  now, call.limits);
  if (!step) return http::error(401, "invalid_code", call.context.request_id);
  const auto codes = new_recovery_codes(call.limits.recovery_code_count);
  // The accepted step goes along with the digests because check_code_of takes only steps later
  // than the account's last used one.
  store::AccountSettings(call.context.store)
      .activate_totp(account.id, *step, codes.hashes, iso_of(now));
  return codes_answer(codes);
}

Response disable(const Call& call) {
  const auto code = http::string_member(call.body, "code");
  if (!code) return http::error(400, "invalid_request", call.context.request_id);
  const auto& account = call.account;
  // A pending secret alone does not count: an unfinished enrolment gets this 409 as well.
  if (!account.totp_secret) return http::error(409, "mfa_not_enabled", call.context.request_id);
  store::Accounts accounts(call.context.store);
  const auto now = call.context.clock.now_ms();
  if (auto lock = second_step_lock(accounts, account, now, call.limits)) {
    return throttled_answer(*lock, call.context.request_id);
  }
  // Unlike activate, this also takes a recovery code, so a person who has lost the authenticator
  // can still turn two-step verification off.
  if (!check_second_step(accounts, account, trimmed(*code), now, call.limits)) {
    return http::error(401, "invalid_code", call.context.request_id);
  }
  store::AccountSettings(call.context.store).disable_totp(account.id, iso_of(now));
  return http::json(200, {{"ok", true}});
}

// Makes a full new set, as many as activate hands out, and passes the store the digests of the
// whole set rather than topping up the codes already used.
Response renew_codes(const Call& call) {
  if (!call.account.totp_secret)
    return http::error(409, "mfa_not_enabled", call.context.request_id);
  const auto codes = new_recovery_codes(call.limits.recovery_code_count);
  store::AccountSettings(call.context.store).replace_recovery_codes(call.account.id, codes.hashes);
  return codes_answer(codes);
}

}  // namespace

// All four routes are registered for a JSON object as the body, although enroll and renew_codes
// read nothing from it. The limits given here reach the handlers as `call.limits`.
void add_two_step_routes(http::Router& router, const Limits& limits) {
  router.add({"POST", "/api/auth/totp/enroll", caller_route(enroll, Body::json_object, limits)});
  router.add(
      {"POST", "/api/auth/totp/activate", caller_route(activate, Body::json_object, limits)});
  router.add({"POST", "/api/auth/totp/disable", caller_route(disable, Body::json_object, limits)});
  router.add({"POST", "/api/auth/totp/recovery-codes",
              caller_route(renew_codes, Body::json_object, limits)});
}

}  // namespace server::auth
