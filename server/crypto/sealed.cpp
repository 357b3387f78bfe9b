// AES-256-GCM under a key derived from a presented secret.
#include "server/crypto/sealed.hpp"

#include <memory>

#include <openssl/evp.h>

namespace server::crypto {

namespace {

// Encrypts a text into one byte array that can be opened with the secret alone. Both directions
// hash the secret into the 32 bytes AES-256 needs and rely on the same layout, with the ciphertext
// as long as the plain text between nonce and tag. Sealing draws a random nonce each time, and
// opening returns text only after the tag check has passed.
constexpr std::size_t kNonce = 12;
constexpr std::size_t kTag = 16;

struct CtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using Ctx = std::unique_ptr<EVP_CIPHER_CTX, CtxFree>;

// A domain prefix keeps this key apart from the lookup hash of the same secret.
Bytes key_of(std::string_view secret) {
  return sha256("nivora-server sealed box\n" + std::string(secret));
}

}  // namespace

Bytes seal(std::string_view secret, std::string_view plain) {
  const Bytes key = key_of(secret);
  Bytes out = random_bytes(kNonce);
  // Grows the array behind the nonce already in it: 5 plain bytes make 12 + 5 + 16 = 33.
  out.resize(kNonce + plain.size() + kTag);
  Ctx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), out.data());
  EVP_EncryptUpdate(ctx.get(), out.data() + kNonce, &len,
                    reinterpret_cast<const unsigned char*>(plain.data()),
                    static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx.get(), out.data() + kNonce + len, &len);
  // The tag can be read only once the final step above has run.
  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTag, out.data() + kNonce + plain.size());
  return out;
}

std::optional<std::string> open_sealed(std::string_view secret, const Bytes& box) {
  // Keeps the unsigned subtraction below from wrapping; exactly 28 bytes is the box of an empty
  // text.
  if (box.size() < kNonce + kTag) return std::nullopt;
  const Bytes key = key_of(secret);
  const std::size_t size = box.size() - kNonce - kTag;
  std::string plain(size, '\0');
  Bytes tag(box.end() - kTag, box.end());
  Ctx ctx(EVP_CIPHER_CTX_new());
  int len = 0;
  EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), box.data());
  EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len,
                    box.data() + kNonce, static_cast<int>(size));
  // Must come before the final call, which compares the tag; until then the decrypted text is
  // unverified.
  EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTag, tag.data());
  if (EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &len) !=
      1) {
    return std::nullopt;
  }
  return plain;
}

}  // namespace server::crypto
