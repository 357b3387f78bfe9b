// What turning on two-step verification hands out: a secret for the
// authenticator app, its otpauth URI, and recovery codes.
#pragma once

#include <string>
#include <vector>

#include "server/auth/limits.hpp"

namespace server::auth {

/// 160 random bits in base32, the size authenticator apps expect for SHA-1.
std::string new_totp_secret();

/// "otpauth://totp/Nivora:<email>?secret=...&issuer=Nivora&..." with this
/// server's digits and period.
std::string otpauth_uri(const std::string& email, const std::string& secret, const Limits& limits);

struct RecoveryCodes {
  /// "xxxx-xxxx", lower-case hexadecimal: shown once, never kept.
  std::vector<std::string> codes;
  /// What the store keeps of them.
  std::vector<std::string> hashes;
};

RecoveryCodes new_recovery_codes(int count);

}  // namespace server::auth
