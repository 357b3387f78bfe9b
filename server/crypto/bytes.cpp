// Random bytes, digests and encodings the server's tokens and codes are made of.
#include "server/crypto/bytes.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace server::crypto {

// Turns bytes into text and back, around OpenSSL's generator, SHA-256 and comparison. The
// base64url overloads and random_token share one encoder, and the two decoders share one
// bit-packing loop, to which they pass only a symbol width and a character mapping. Failure of the
// generator ends the process, so callers have no error to handle, while a decoder answers bad text
// with an empty optional.
Bytes random_bytes(std::size_t count) {
  Bytes out(count);
  if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1) {
    std::fputs("nivora-server: the random generator failed\n", stderr);
    std::abort();
  }
  return out;
}

namespace {

std::string base64url_of(const std::uint8_t* data, std::size_t size) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  // The exact unpadded length, rounded up: 1 byte gives 6 / 3 = 2 symbols, 2 bytes give 10 / 3 =
  // 3, and 3 bytes give 14 / 3 = 4.
  out.reserve((size * 4 + 2) / 3);
  std::size_t i = 0;
  for (; i + 3 <= size; i += 3) {
    const unsigned v = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  // A single byte left over fills 8 of the 12 bits in two symbols; the low four stay zero.
  if (size - i == 1) {
    const unsigned v = data[i] << 16;
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
  } else if (size - i == 2) {
    const unsigned v = (data[i] << 16) | (data[i + 1] << 8);
    out += kAlphabet[(v >> 18) & 63];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
  }
  return out;
}

}  // namespace

std::string base64url(const Bytes& bytes) { return base64url_of(bytes.data(), bytes.size()); }

std::string base64url(std::string_view text) {
  return base64url_of(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

std::string random_token(std::size_t count) { return base64url(random_bytes(count)); }

std::string hex(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const auto b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

Bytes sha256(std::string_view text) {
  Bytes out(32);
  unsigned size = 0;
  EVP_Digest(text.data(), text.size(), out.data(), &size, EVP_sha256(), nullptr);
  return out;
}

std::string sha256_hex(std::string_view text) { return hex(sha256(text)); }

bool equal_constant_time(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Unlike memcmp, CRYPTO_memcmp does not stop at the first difference. Empty texts are equal
  // without handing it pointers that may be null.
  return a.empty() || CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

namespace {

// Packs `bits`-bit symbols into bytes; a symbol for which `value_of` gives -1
// ends the decoding with nothing, -2 is skipped, and a trailing part of a byte is dropped.
template <class ValueOf>
std::optional<Bytes> decode_bits(std::string_view text, int bits_per_symbol, ValueOf value_of) {
  Bytes out;
  unsigned buffer = 0;
  int bits = 0;
  for (const char c : text) {
    const int value = value_of(c);
    if (value == -2) continue;
    if (value < 0) return std::nullopt;
    // Bits already written out drift off the top of the buffer and are never read again. For
    // base32 "MY", 12 and 24 give 408 in ten bits; 408 >> 2 is 102, the letter "f", and two bits
    // are dropped.
    buffer = (buffer << bits_per_symbol) | static_cast<unsigned>(value);
    bits += bits_per_symbol;
    // One check is enough: at most 7 bits wait before a symbol of 5 or 6 bits, so no two bytes are
    // ever complete at once.
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xff));
    }
  }
  return out;
}

}  // namespace

std::optional<Bytes> base64url_decode(std::string_view text) {
  return decode_bits(text, 6, [](char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    // This includes "=", so padded base64url text is refused, while base32 below skips padding.
    return -1;
  });
}

std::optional<Bytes> base32_decode(std::string_view text) {
  // Padding, blanks and hyphens are how people write secrets out; -2 skips them.
  return decode_bits(text, 5, [](char raw) {
    if (raw == '=' || raw == ' ' || raw == '-') return -2;
    // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
    // the cast.
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(raw)));
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= '2' && c <= '7') return c - '2' + 26;
    return -1;
  });
}

std::string base32(const Bytes& bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ234567";
  std::string out;
  std::uint32_t buffer = 0;
  int bits = 0;
  for (const auto byte : bytes) {
    buffer = (buffer << 8) | byte;
    bits += 8;
    // Up to 4 waiting bits plus 8 new ones make 12, so one byte can yield two symbols.
    while (bits >= 5) {
      out += kAlphabet[(buffer >> (bits - 5)) & 31];
      bits -= 5;
    }
  }
  // Fills the last symbol with zero bits on the right: "f" leaves 110, which becomes 11000, or 24,
  // the letter "Y".
  if (bits > 0) out += kAlphabet[(buffer << (5 - bits)) & 31];
  return out;
}

}  // namespace server::crypto
