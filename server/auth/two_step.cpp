// Secrets, URIs and recovery codes of two-step verification.
#include "server/auth/two_step.hpp"

#include "server/auth/sign_in.hpp"
#include "server/crypto/bytes.hpp"
#include "server/http/form.hpp"

namespace server::auth {

namespace {

constexpr const char* kIssuer = "Nivora";

}  // namespace

// Twenty bytes fill whole five-byte groups, so base32 yields 32 characters and needs no padding.
std::string new_totp_secret() { return crypto::base32(crypto::random_bytes(20)); }

std::string otpauth_uri(const std::string& email, const std::string& secret, const Limits& limits) {
  return std::string("otpauth://totp/") + kIssuer + ":" + http::encode_component(email) +
         "?secret=" + secret + "&issuer=" + kIssuer +
         "&algorithm=SHA1&digits=" + std::to_string(limits.mfa_digits) +
         "&period=" + std::to_string(limits.totp_period_sec);
}

RecoveryCodes new_recovery_codes(int count) {
  RecoveryCodes out;
  for (int i = 0; i < count; ++i) {
    // Four bytes give eight digits: "1a2b3c4d" becomes "1a2b-3c4d".
    const std::string digits = crypto::hex(crypto::random_bytes(4));
    std::string code = digits.substr(0, 4) + "-" + digits.substr(4);
    // Must come before the move below, which gives the text away. The result is dereferenced
    // unchecked because the code is already in canonical form.
    out.hashes.push_back(*recovery_code_hash(code));
    out.codes.push_back(std::move(code));
  }
  return out;
}

}  // namespace server::auth
