// Password hashing with scrypt through OpenSSL.
#include "server/crypto/scrypt.hpp"

#include <charconv>
#include <vector>

#include <openssl/evp.h>

namespace server::crypto {

namespace {

// Keeps a password as six fields joined by "$" and checks one by deriving it again from the fields
// read back. Hashing and verifying both go through the scrypt function, which alone calls OpenSSL
// and applies the memory cap. Verification takes cost, salt and output length from the stored
// text, not from the defaults. Text that does not parse and parameters OpenSSL refuses both count
// as a mismatch.
constexpr std::size_t kHashLength = 32;
// Room for N = 2^17 with r = 8 (128 MiB) and the parallel lanes' buffers.
constexpr std::uint64_t kMaxMemory = 256ULL * 1024 * 1024;

// Empty fields are kept: "a$$b" gives three parts and an empty text gives one. The parts are views
// into `text`, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const auto at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? text.npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::optional<std::uint64_t> parse_u64(std::string_view text) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that is no digit, so the end check is what refuses
  // "8x"; a number too large for 64 bits comes back as an error.
  if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

}  // namespace

std::optional<Bytes> scrypt(std::string_view password, const Bytes& salt,
                            const ScryptParams& params, std::size_t length) {
  Bytes out(length);
  if (EVP_PBE_scrypt(password.data(), password.size(), salt.data(), salt.size(), params.n, params.r,
                     params.p, kMaxMemory, out.data(), out.size()) != 1) {
    return std::nullopt;
  }
  return out;
}

std::string hash_password(std::string_view password, const ScryptParams& params) {
  const Bytes salt = random_bytes(16);
  const auto derived = scrypt(password, salt, params, kHashLength);
  // The parameters are ours and fixed: OpenSSL refusing them is a build fault.
  if (!derived) std::abort();
  return "scrypt$" + std::to_string(params.n) + "$" + std::to_string(params.r) + "$" +
         std::to_string(params.p) + "$" + base64url(salt) + "$" + base64url(*derived);
}

bool verify_password(std::string_view password, std::string_view stored) {
  const auto parts = split(stored, '$');
  if (parts.size() != 6 || parts[0] != "scrypt") return false;
  const auto n = parse_u64(parts[1]);
  const auto r = parse_u64(parts[2]);
  const auto p = parse_u64(parts[3]);
  const auto salt = base64url_decode(parts[4]);
  const auto expected = base64url_decode(parts[5]);
  // An empty hash must be refused here, as a zero-length derivation would equal it for whatever
  // password was given.
  if (!n || !r || !p || !salt || !expected || expected->empty()) return false;
  const auto derived = scrypt(password, *salt, {*n, *r, *p}, expected->size());
  if (!derived) return false;
  return equal_constant_time({reinterpret_cast<const char*>(derived->data()), derived->size()},
                             {reinterpret_cast<const char*>(expected->data()), expected->size()});
}

}  // namespace server::crypto
