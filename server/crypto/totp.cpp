// Time-based one-time codes (HMAC-SHA1, RFC 6238).
#include "server/crypto/totp.hpp"

#include <array>

#include <openssl/evp.h>
#include <openssl/hmac.h>

namespace server::crypto {

// Computes the code of one time step and searches nearby steps for a presented code. The step goes
// through HMAC-SHA1 as eight big-endian bytes, and the mac's last four bits choose where a 31-bit
// number is read, whose remainder gives the digits. totp_match repeats this for each candidate
// step.
std::string totp_code(const Bytes& key, std::uint64_t step, int digits) {
  std::array<std::uint8_t, 8> counter{};
  for (int i = 7; i >= 0; --i) {
    counter[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(step & 0xff);
    step >>= 8;
  }
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> mac{};
  unsigned size = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()), counter.data(), counter.size(),
       mac.data(), &size);
  // At most 15, so the four bytes read end at index 18 at the latest, inside the 20-byte mac.
  const unsigned offset = mac[size - 1] & 0x0f;
  const std::uint32_t binary = ((mac[offset] & 0x7fU) << 24) | (mac[offset + 1] << 16) |
                               (mac[offset + 2] << 8) | mac[offset + 3];
  std::uint32_t modulus = 1;
  for (int i = 0; i < digits; ++i) modulus *= 10;
  std::string code = std::to_string(binary % modulus);
  // Puts back leading zeros that to_string drops: 7081804 becomes "07081804" at eight digits.
  return std::string(static_cast<std::size_t>(digits) - code.size(), '0') + code;
}

std::optional<std::uint64_t> totp_match(const Bytes& key, std::string_view code,
                                        std::uint64_t now_step, int window, int digits) {
  if (code.size() != static_cast<std::size_t>(digits)) return std::nullopt;
  for (int distance = 0; distance <= window; ++distance) {
    for (const int sign : {-1, 1}) {
      // Distance 0 is tried once; a window of 1 around step 1000 tries 1000, 999, 1001.
      if (distance == 0 && sign == 1) continue;
      const auto offset = static_cast<std::int64_t>(distance) * sign;
      // Near step 0 an earlier step would wrap to a huge number, so it is passed over.
      if (offset < 0 && now_step < static_cast<std::uint64_t>(-offset)) continue;
      const auto step = static_cast<std::uint64_t>(static_cast<std::int64_t>(now_step) + offset);
      if (equal_constant_time(totp_code(key, step, digits), code)) return step;
    }
  }
  return std::nullopt;
}

}  // namespace server::crypto
