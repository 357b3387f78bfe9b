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

using http::Context;
using http::Request;
using http::Response;
using nlohmann::json;

Response throttled(const Throttled& t, const std::string& request_id) {
  return http::error(429, "too_many_attempts", request_id, {{"retry_after", t.retry_after_sec}});
}

Response codes_answer(const RecoveryCodes& codes) {
  return http::json(200, {{"recoveryCodes", codes.codes}});
}

Response enroll(const Caller& caller, Context& context, const Limits& limits) {
  if (caller.account.totp_secret) {
    return http::error(409, "mfa_already_enabled", context.request_id);
  }
  // A new enrolment replaces one never finished: only the latest QR code counts.
  const std::string secret = new_totp_secret();
  store::AccountSettings(context.store).set_pending_totp(caller.account.id, secret);
  return http::json(200,
                    {{"secret", secret}, {"uri", otpauth_uri(caller.account.email, secret, limits)}});
}

Response activate(const Caller& caller, const json& body, Context& context,
                  const Limits& limits) {
  const auto code = http::string_member(body, "code");
  if (!code) return http::error(400, "invalid_request", context.request_id);
  const auto& account = caller.account;
  if (account.totp_secret) return http::error(409, "mfa_already_enabled", context.request_id);
  if (!account.totp_pending_secret) return http::error(409, "mfa_not_enrolled", context.request_id);
  store::Accounts accounts(context.store);
  const auto now = context.clock.now_ms();
  if (auto lock = second_step_lock(accounts, account, now, limits)) {
    return throttled(*lock, context.request_id);
  }
  const auto step =
      check_code_of(accounts, account, *account.totp_pending_secret, trimmed(*code), now, limits);
  if (!step) return http::error(401, "invalid_code", context.request_id);
  const auto codes = new_recovery_codes(limits.recovery_code_count);
  store::AccountSettings(context.store).activate_totp(account.id, *step, codes.hashes, iso_of(now));
  return codes_answer(codes);
}

Response disable(const Caller& caller, const json& body, Context& context, const Limits& limits) {
  const auto code = http::string_member(body, "code");
  if (!code) return http::error(400, "invalid_request", context.request_id);
  const auto& account = caller.account;
  if (!account.totp_secret) return http::error(409, "mfa_not_enabled", context.request_id);
  store::Accounts accounts(context.store);
  const auto now = context.clock.now_ms();
  if (auto lock = second_step_lock(accounts, account, now, limits)) {
    return throttled(*lock, context.request_id);
  }
  if (!check_second_step(accounts, account, trimmed(*code), now, limits)) {
    return http::error(401, "invalid_code", context.request_id);
  }
  store::AccountSettings(context.store).disable_totp(account.id, iso_of(now));
  return http::json(200, {{"ok", true}});
}

Response renew_codes(const Caller& caller, Context& context, const Limits& limits) {
  if (!caller.account.totp_secret) return http::error(409, "mfa_not_enabled", context.request_id);
  const auto codes = new_recovery_codes(limits.recovery_code_count);
  store::AccountSettings(context.store).replace_recovery_codes(caller.account.id, codes.hashes);
  return codes_answer(codes);
}

}  // namespace

void add_two_step_routes(http::Router& router, const Limits& limits) {
  router.add({"POST", "/api/auth/totp/enroll",
              caller_route([limits](const Caller& c, const json&, const Request&,
                                    Context& x) { return enroll(c, x, limits); },
                           Body::json_object)});
  router.add({"POST", "/api/auth/totp/activate",
              caller_route([limits](const Caller& c, const json& b, const Request&,
                                    Context& x) { return activate(c, b, x, limits); },
                           Body::json_object)});
  router.add({"POST", "/api/auth/totp/disable",
              caller_route([limits](const Caller& c, const json& b, const Request&,
                                    Context& x) { return disable(c, b, x, limits); },
                           Body::json_object)});
  router.add({"POST", "/api/auth/totp/recovery-codes",
              caller_route([limits](const Caller& c, const json&, const Request&,
                                    Context& x) { return renew_codes(c, x, limits); },
                           Body::json_object)});
}

}  // namespace server::auth
