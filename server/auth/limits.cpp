// The account service's tunables from the constants table.
#include "server/auth/limits.hpp"

#include "host/k/k.hpp"

namespace server::auth {

namespace {

std::int64_t whole(const char* key) { return static_cast<std::int64_t>(k::number(key)); }
// 60000 ms. The first factor in each product below is already 64-bit, so the multiplication is
// too.
constexpr std::int64_t kMinute = 60 * 1000;

}  // namespace

Limits limits_from_k() {
  // The braces zero every field, so one added to Limits without a line here reads 0, not garbage.
  Limits l{};
  l.password_min = whole("passwordMin");
  l.password_max = whole("passwordMax");
  l.mfa_digits = static_cast<int>(whole("mfaDigits"));
  l.totp_period_sec = whole("totpPeriodSec");
  l.totp_window_steps = static_cast<int>(whole("totpWindowSteps"));
  // Rows in minutes become milliseconds to match the clock: 5 gives 300000.
  l.mfa_window_ms = whole("mfaWindowMin") * kMinute;
  l.recovery_code_count = static_cast<int>(whole("recoveryCodeCount"));
  l.login_fail_max = whole("loginFailMax");
  l.ip_fail_max = whole("ipFailMax");
  l.lockout_window_ms = whole("lockoutWindowMin") * kMinute;
  l.lockout_ms = whole("lockoutMin") * kMinute;
  l.signup_ip_max = whole("signupIpMax");
  l.signup_ip_window_ms = whole("signupIpWindowMin") * kMinute;
  l.access_token_ms = whole("accessTokenMin") * kMinute;
  // 30 days would be 30 * 24 * 60 * 60000 = 2592000000 ms, more than a 32-bit int can hold.
  l.refresh_token_ms = whole("refreshTokenDays") * 24 * 60 * kMinute;
  l.code_ttl_ms = whole("oidcCodeTtlSec") * 1000;
  l.refresh_reuse_grace_ms = whole("refreshReuseGraceSec") * 1000;
  return l;
}

}  // namespace server::auth
