// Known-answer tests of the server's key derivation and one-time codes, and
// the sealed box's refusal of a wrong key.
#include <gtest/gtest.h>

#include "server/crypto/bytes.hpp"
#include "server/crypto/scrypt.hpp"
#include "server/crypto/sealed.hpp"
#include "server/crypto/totp.hpp"

namespace server::crypto {
namespace {

// Holds the crypto helpers to published vectors and probes what they must refuse: malformed stored
// hashes, codes outside the window, foreign base32 characters and altered boxes. Keys, salts and
// expected bytes are written as text and converted by one helper, and derived keys are compared in
// hex. The functions are called directly, without a server or a clock, so time enters as plain
// numbers.
Bytes bytes_of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The published scrypt test vectors (RFC 7914, section 12).
TEST(Scrypt, DerivesThePublishedVectors) {
  struct Case {
    const char* label;
    const char* password;
    const char* salt;
    ScryptParams params;
    const char* hex;
  };
  const Case cases[] = {
      {"empty",
       "",
       "",
       {16, 1, 1},
       "77d6576238657b203b19ca42c18a0497f16b4844e3074ae8dfdffa3fede21442"
       "fcd0069ded0948f8326a753a0fc81f17e8d3e0fb2e0d3628cf35e20c38d18906"},
      {"password/NaCl",
       "password",
       "NaCl",
       {1024, 8, 16},
       "fdbabe1c9d3472007856e7190d01e9fe7c6ad7cbc8237830e77376634b373162"
       "2eaf30d92e22a3886ff109279d9830dac727afb94a83ee6d8360cbdfa2cc0640"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto derived = scrypt(c.password, bytes_of(c.salt), c.params, 64);
    // Has to stop the test on failure, because the next line dereferences the result.
    ASSERT_TRUE(derived.has_value());
    EXPECT_EQ(hex(*derived), c.hex);
  }
}

TEST(Scrypt, VerifiesOnlyTheRightPasswordAndSaltsEachHash) {
  // A cost of 1024 instead of the default 32768 keeps the repeated hashing quick.
  const ScryptParams quick{1024, 8, 1};
  const auto stored = hash_password("correct horse", quick);
  EXPECT_TRUE(verify_password("correct horse", stored));
  EXPECT_FALSE(verify_password("correct horsf", stored));
  // Each call draws its own salt, so the same password never yields a fixed text to compare with;
  // checking goes through verify_password.
  EXPECT_NE(stored, hash_password("correct horse", quick));
  // In turn: no fields, one field too few, another scheme, a cost that is not a number, and a salt
  // with a character outside base64url. Each must give false.
  for (const char* broken : {"", "scrypt$1024$8$1$salt", "bcrypt$1024$8$1$AAAA$AAAA",
                             "scrypt$x$8$1$AAAA$AAAA", "scrypt$1024$8$1$AA!A$AAAA"}) {
    SCOPED_TRACE(broken);
    EXPECT_FALSE(verify_password("correct horse", broken));
  }
}

// RFC 6238 appendix B, SHA-1 rows, with the 20-byte ASCII key.
TEST(Totp, GivesThePublishedCodes) {
  const Bytes key = bytes_of("12345678901234567890");
  const std::pair<std::uint64_t, const char*> rows[] = {
      {59, "94287082"},         {1111111109, "07081804"}, {1111111111, "14050471"},
      {1234567890, "89005924"}, {2000000000, "69279037"}, {20000000000, "65353130"}};
  for (const auto& [time, code] : rows) {
    SCOPED_TRACE(code);
    // The rows are in seconds, and the function takes 30-second steps: 59 / 30 is step 1.
    EXPECT_EQ(totp_code(key, time / 30, 8), code);
  }
  // Fewer digits keep the tail of the same number, so 94287082 shortens to 287082.
  EXPECT_EQ(totp_code(key, 59 / 30, 6), "287082");
}

TEST(Totp, MatchesOnlyWithinTheWindow) {
  const Bytes key = bytes_of("12345678901234567890");
  // Already a step number, not seconds, so the neighbouring codes are one apart.
  const std::uint64_t now = 1000;
  // The result names the step that matched, not the current one.
  EXPECT_EQ(totp_match(key, totp_code(key, now - 1, 6), now, 1, 6), now - 1);
  EXPECT_EQ(totp_match(key, totp_code(key, now + 1, 6), now, 1, 6), now + 1);
  EXPECT_FALSE(totp_match(key, totp_code(key, now + 2, 6), now, 1, 6).has_value());
  // Five characters where six are expected are refused by length alone.
  EXPECT_FALSE(totp_match(key, "12345", now, 1, 6).has_value());
}

TEST(Base32, DecodesTheAlphabetAndRefusesOthers) {
  EXPECT_EQ(base32_decode("GEZDGNBV"), bytes_of("12345"));
  EXPECT_EQ(base32_decode("gezd gnbv"), bytes_of("12345"));
  // The base32 alphabet has only the digits 2 to 7, so "1" is refused.
  EXPECT_FALSE(base32_decode("GEZDGNB1").has_value());
}

TEST(Base32, EncodesTheRfcVectorsAndRoundTrips) {
  // Lengths 0 to 5 cover each way a five-byte group can end, and 6 starts a second group. The
  // RFC's padding is left off.
  const std::pair<const char*, const char*> vectors[] = {{"", ""},
                                                         {"f", "MY"},
                                                         {"fo", "MZXQ"},
                                                         {"foo", "MZXW6"},
                                                         {"foob", "MZXW6YQ"},
                                                         {"fooba", "MZXW6YTB"},
                                                         {"foobar", "MZXW6YTBOI"}};
  for (const auto& [plain, encoded] : vectors) {
    SCOPED_TRACE(plain);
    EXPECT_EQ(base32(bytes_of(plain)), encoded);
    EXPECT_EQ(base32_decode(encoded), bytes_of(plain));
  }
}

TEST(SealedBox, OpensOnlyWithTheSecretItWasSealedFor) {
  const Bytes box = seal("refresh-token-a", "the next pair");
  EXPECT_EQ(open_sealed("refresh-token-a", box), "the next pair");
  EXPECT_FALSE(open_sealed("refresh-token-b", box).has_value());
  Bytes altered = box;
  // Index 14 lies behind the 12-byte nonce, so this flips one bit in the third ciphertext byte and
  // the tag no longer fits.
  altered[14] ^= 1;
  EXPECT_FALSE(open_sealed("refresh-token-a", altered).has_value());
}

}  // namespace
}  // namespace server::crypto
