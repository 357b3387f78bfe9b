// Password hashing with scrypt through OpenSSL; the stored text names its own
// parameters, so stronger ones can be chosen later without breaking old hashes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/crypto/bytes.hpp"

namespace server::crypto {

struct ScryptParams {
  std::uint64_t n = 1U << 15;
  std::uint64_t r = 8;
  std::uint64_t p = 1;
};

/// The raw derivation; empty when OpenSSL refuses the parameters.
std::optional<Bytes> scrypt(std::string_view password, const Bytes& salt,
                            const ScryptParams& params, std::size_t length);

/// "scrypt$N$r$p$<salt b64url>$<hash b64url>" with a fresh 16-byte salt.
std::string hash_password(std::string_view password, const ScryptParams& params = {});

/// True when `password` gives `stored`; false for any stored text that does
/// not parse. The comparison runs in constant time.
bool verify_password(std::string_view password, std::string_view stored);

}  // namespace server::crypto
