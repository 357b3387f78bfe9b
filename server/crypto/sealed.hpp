// Authenticated encryption of a small text under a key derived from a secret
// the holder presents again later (AES-256-GCM). Used so the server can hand
// back a result to whoever still holds the token it was made for, without
// keeping that result in the clear.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "server/crypto/bytes.hpp"

namespace server::crypto {

/// nonce || ciphertext || tag.
Bytes seal(std::string_view secret, std::string_view plain);

/// The plain text, or empty when the secret is wrong or the box was altered.
std::optional<std::string> open_sealed(std::string_view secret, const Bytes& box);

}  // namespace server::crypto
