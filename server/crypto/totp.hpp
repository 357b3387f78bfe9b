// Time-based one-time codes (HMAC-SHA1, RFC 6238) for two-step sign-in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/crypto/bytes.hpp"

namespace server::crypto {

/// The code of `step` for `key`, `digits` long, zero-padded.
std::string totp_code(const Bytes& key, std::uint64_t step, int digits);

/// The step of the first code within ±`window` steps of `now_step` that equals
/// `code`, trying the current step first; empty when none matches.
std::optional<std::uint64_t> totp_match(const Bytes& key, std::string_view code,
                                        std::uint64_t now_step, int window, int digits);

}  // namespace server::crypto
