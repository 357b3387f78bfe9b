// The signed-in person's own account: the profile, e-mail verification and the password.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <variant>

#include "server/auth/caller.hpp"
#include "server/auth/routes.hpp"
#include "server/auth/sign_in.hpp"
#include "server/auth/tokens.hpp"
#include "server/crypto/scrypt.hpp"
#include "server/http/json_body.hpp"
#include "server/store/account_settings.hpp"
#include "server/store/sessions.hpp"
#include "server/text.hpp"

namespace server::auth {

namespace {

using http::Response;
using nlohmann::json;

// The shortest gap between two verification requests of one account, measured from the time that
// mark_verification_sent stores.
constexpr std::int64_t kVerifyResendMs = 60 * 1000;
// The accepted values, compared exactly, so a different case such as "Feminine" is refused.
constexpr std::array<const char*, 3> kGenders = {"masculine", "feminine", "unspecified"};

// The name and pronoun members of a profile change; false when one has the wrong shape.
bool read_name_and_gender(const json& body, store::ProfileChange& change) {
  // Three cases are kept apart: a string sets the name, an explicit null assigns an empty
  // optional, and an absent member assigns nothing to the change.
  if (body.contains("displayName") && !body["displayName"].is_null()) {
    const auto name = http::string_member(body, "displayName");
    // The length is counted in code points after trimming, so surrounding spaces are free and an
    // Arabic letter counts once, whatever its number of bytes.
    if (!name || code_points(trimmed(*name)) > kDisplayNameMax) return false;
    const auto text = trimmed(*name);
    // A name of spaces alone trims to nothing and is treated as no name, the same value that an
    // explicit null gives.
    change.display_name = text.empty() ? std::nullopt : std::optional(text);
  } else if (body.contains("displayName")) {
    change.display_name = std::optional<std::string>();
  }
  if (http::absent(body, "grammaticalGender")) return true;
  const auto gender = http::string_member(body, "grammaticalGender");
  if (!gender || std::find(kGenders.begin(), kGenders.end(), *gender) == kGenders.end()) {
    return false;
  }
  change.grammatical_gender = *gender;
  return true;
}

Response me(const Call& call) { return http::json(200, user_json(call.account)); }

Response update_profile(const Call& call) {
  store::ProfileChange change;
  // The shapes of name, pronoun and address are all checked before anything is looked up or
  // written, so one wrong type refuses the whole request, valid members included.
  if (!read_name_and_gender(call.body, change) ||
      (!http::absent(call.body, "email") && !http::string_member(call.body, "email"))) {
    return http::error(400, "invalid_request", call.context.request_id);
  }
  store::Accounts accounts(call.context.store);
  const auto now = call.context.clock.now_ms();
  if (const auto email = http::string_member(call.body, "email")) {
    const std::string address = trimmed(*email);
    if (!plausible_email(address))
      return http::error(400, "invalid_email", call.context.request_id);
    if (ascii_lower(address) != ascii_lower(call.account.email)) {
      // A new address moves the sign-in name: only the password may do that.
      const auto outcome = confirm_password(accounts, call.account,
                                            http::string_member(call.body, "password").value_or(""),
                                            now, call.limits);
      if (const auto* t = std::get_if<Throttled>(&outcome))
        return throttled_answer(*t, call.context.request_id);
      if (std::holds_alternative<BadCredentials>(outcome)) {
        return http::error(401, "invalid_password", call.context.request_id);
      }
      // Reached only after the password was confirmed. The refusals above return before the
      // update, so a name sent in the same request is not saved either.
      change.email = address;
    }
  }
  // The update itself reports a taken address. A separate lookup beforehand could be outrun by
  // another request claiming the same address.
  if (!store::AccountSettings(call.context.store)
           .update_profile(call.account.id, change, iso_of(now))) {
    return http::error(409, "email_taken", call.context.request_id);
  }
  // The account is read again because call.account still holds the values from before the update.
  return http::json(200, user_json(*accounts.by_id(call.account.id)));
}

Response change_password(const Call& call) {
  const auto current = http::string_member(call.body, "currentPassword");
  const auto next = http::string_member(call.body, "newPassword");
  if (!current || !next) return http::error(400, "invalid_request", call.context.request_id);
  // Both length checks come before confirm_password, so a new password that cannot be accepted
  // costs neither a counted attempt nor any hashing. The cast gives a signed number to compare
  // with the limits.
  const auto length = static_cast<std::int64_t>(code_points(*next));
  if (length < call.limits.password_min)
    return http::error(400, "weak_password", call.context.request_id);
  if (length > call.limits.password_max) {
    return http::error(400, "password_too_long", call.context.request_id);
  }
  store::Accounts accounts(call.context.store);
  const auto now = call.context.clock.now_ms();
  // Wrong tries here count toward the same lock as sign-in, so even the right password is answered
  // with Throttled while the lock lasts.
  const auto outcome = confirm_password(accounts, call.account, *current, now, call.limits);
  if (const auto* t = std::get_if<Throttled>(&outcome))
    return throttled_answer(*t, call.context.request_id);
  if (std::holds_alternative<BadCredentials>(outcome)) {
    return http::error(401, "invalid_password", call.context.request_id);
  }
  // One text serves both the store and the answer, so the client sees exactly the time that was
  // saved.
  const std::string at = iso_of(now);
  store::AccountSettings(call.context.store)
      .set_password(call.account.id, crypto::hash_password(*next), at);
  // Whoever knew the old password may hold a session: only this one stays.
  const auto revoked = store::Sessions(call.context.store)
                           .revoke_others(call.account.id, call.session_id, live_since(call), now);
  return http::json(200, {{"ok", true}, {"passwordChangedAt", at}, {"revokedSessions", revoked}});
}

Response send_verification(const Call& call) {
  const auto& account = call.account;
  // Tested before the cooldown, so a verified account gets this answer even within a minute of its
  // last request.
  if (account.email_verified_at) return http::json(200, {{"alreadyVerified", true}});
  const auto now = call.context.clock.now_ms();
  if (account.email_verify_sent_at && now - *account.email_verify_sent_at < kVerifyResendMs) {
    // Adding 999 before the division rounds up to whole seconds: 40,000 ms left gives 40, and
    // 39,001 ms gives 40 as well. A client that waits this long is not refused again for coming a
    // fraction early.
    const auto wait = (*account.email_verify_sent_at + kVerifyResendMs - now + 999) / 1000;
    return http::error(429, "resend_cooldown", call.context.request_id, {{"retry_after", wait}});
  }
  // The time is noted although the answer says false, and it is what starts the next cooldown.
  store::AccountSettings(call.context.store).mark_verification_sent(account.id, now);
  // This server has no mail transport: the request is noted and nothing leaves it.
  return http::json(200, {{"sent", false}});
}

}  // namespace

void add_account_routes(http::Router& router, const Limits& limits) {
  // caller_route stands between the router and the handlers, which is why the functions above
  // receive a Call with the account and session already found and do no token check of their own.
  router.add({"GET", "/api/auth/me", caller_route(me, Body::none, limits)});
  router.add(
      {"PATCH", "/api/auth/profile", caller_route(update_profile, Body::json_object, limits)});
  router.add(
      {"POST", "/api/auth/password", caller_route(change_password, Body::json_object, limits)});
  // The handler reads nothing from the body, yet the route still asks for a JSON object, so
  // clients send "{}".
  router.add({"POST", "/api/auth/email/verify/send",
              caller_route(send_verification, Body::json_object, limits)});
}

}  // namespace server::auth
