// The account service's tunables, read once from the shared constants table.
#pragma once

#include <cstdint>

namespace server::auth {

struct Limits {
  std::int64_t password_min;
  std::int64_t password_max;
  int mfa_digits;
  std::int64_t totp_period_sec;
  int totp_window_steps;
  std::int64_t mfa_window_ms;
  int recovery_code_count;
  std::int64_t login_fail_max;
  std::int64_t ip_fail_max;
  std::int64_t lockout_window_ms;
  std::int64_t lockout_ms;
  std::int64_t signup_ip_max;
  std::int64_t signup_ip_window_ms;
  std::int64_t access_token_ms;
  std::int64_t refresh_token_ms;
  std::int64_t code_ttl_ms;
  std::int64_t refresh_reuse_grace_ms;
};

/// From the table's server rows; a missing row ends the process (k::FatalError).
Limits limits_from_k();

}  // namespace server::auth
