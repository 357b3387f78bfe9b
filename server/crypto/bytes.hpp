// Random bytes, digests and encodings the server's tokens and codes are made of.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server::crypto {

using Bytes = std::vector<std::uint8_t>;

/// `count` bytes from OpenSSL's generator. Aborts the process when the
/// generator fails: no token may ever be made from weak randomness.
Bytes random_bytes(std::size_t count);

/// Base64url without padding.
std::string base64url(const Bytes& bytes);
std::string base64url(std::string_view text);

/// A fresh random text of `count` random bytes in base64url.
std::string random_token(std::size_t count = 32);

/// Lower-case hexadecimal.
std::string hex(const Bytes& bytes);

Bytes sha256(std::string_view text);
std::string sha256_hex(std::string_view text);

/// Compares in time that depends only on the lengths.
bool equal_constant_time(std::string_view a, std::string_view b);

/// Base64url without padding; empty when a character is outside the alphabet.
std::optional<Bytes> base64url_decode(std::string_view text);

/// RFC 4648 base32 (upper or lower case, padding and blanks ignored); empty
/// when a character is outside the alphabet.
std::optional<Bytes> base32_decode(std::string_view text);

/// RFC 4648 base32, upper case, without padding.
std::string base32(const Bytes& bytes);

}  // namespace server::crypto
