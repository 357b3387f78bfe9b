// The sign-in routes over real HTTP against the embedded server and a real
// database file: sign-up, password, two-step and recovery codes, refresh
// rotation, the browser flow with PKCE, throttling and malformed bodies.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>

#include "server/crypto/bytes.hpp"
#include "server/crypto/totp.hpp"
#include "server/http/form.hpp"
#include "server/test_server_for_tests.hpp"

namespace server::testing {
namespace {

using nlohmann::json;

// Seeded as the second account's TOTP secret and decoded again by totp_now, so the server and the
// test work out their codes from the same key.
constexpr const char* kSecret = "JBDUJ6KNLOQU7WGFHDTLU1RE";
const SeedAccount kPlain{"plain@example.com", "plain-password", std::nullopt, {}};
const SeedAccount kTwoStep{
    "two@example.com", "two-step-password", kSecret, {"abcd-0001", "abcd-0002"}};

// Works out the code the authenticator app would show, from the server's own clock. The step is
// the whole number of 30-second spans, so 90,000 ms is step 3 and an offset of 5 asks for step 8.
// The 30 seconds and six digits are fixed here, so the codes are accepted only while the server's
// limits use the same values.
std::string totp_now(const FakeClock& clock, std::int64_t step_offset = 0) {
  const auto key = *crypto::base32_decode(kSecret);
  return crypto::totp_code(key, static_cast<std::uint64_t>(clock.now_ms() / 30000 + step_offset),
                           6);
}

Answer post_json(const EmbeddedServer& s, const std::string& path, const json& body) {
  return request("POST", s.url() + path, body.dump());
}

class SignInRoutes : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object for each test, so the failures, locks and clock moves
  // of one test do not reach the next.
  EmbeddedServer server{{kPlain, kTwoStep}};
};

TEST_F(SignInRoutes, SignUpThenLogInGivesTokensAndTheUser) {
  const auto created = post_json(server, "/api/auth/signup",
                                 {{"email", "new@example.com"},
                                  {"password", "a-long-password"},
                                  {"displayName", "New"},
                                  {"locale", "ar"},
                                  {"client", {{"app", "desktop"}}}});
  ASSERT_EQ(created.status, 201) << created.body;
  EXPECT_EQ(created.json()["user"]["displayName"], "New");
  EXPECT_EQ(created.json()["user"]["locale"], "ar");

  // Only the case of the address differs from the first sign-up, so the 409 shows that addresses
  // are compared without regard to case.
  const auto again = post_json(server, "/api/auth/signup",
                               {{"email", "NEW@example.com"}, {"password", "a-long-password"}});
  EXPECT_EQ(again.status, 409);
  EXPECT_EQ(again.json()["error"], "email_taken");

  // The blanks around the address must be trimmed away before the lookup, or this login would find
  // no account.
  const auto login =
      post_json(server, "/api/auth/login",
                {{"identifier", " new@example.com "}, {"password", "a-long-password"}});
  ASSERT_EQ(login.status, 200) << login.body;
  const json tokens = login.json();
  EXPECT_EQ(tokens["token_type"], "Bearer");
  // token_answer rounds the remaining life down to whole seconds, so the full 900 appears only if
  // no time passes between issuing and answering; with 899,999 ms left it would say 899.
  EXPECT_EQ(tokens["expires_in"], 900);
  EXPECT_FALSE(tokens["access_token"].get<std::string>().empty());
  EXPECT_FALSE(tokens["refresh_token"].get<std::string>().empty());
  EXPECT_EQ(tokens["user"]["email"], "new@example.com");

  // The access token's middle part names the account for the client.
  const std::string access = tokens["access_token"];
  const auto first = access.find('.');
  // Takes the text between the first two dots. For "nv1.abc.xyz" the dots are at 3 and 7, so it
  // takes 7 - 3 - 1 = 3 characters from position 4, which gives "abc".
  const auto payload = access.substr(first + 1, access.find('.', first + 1) - first - 1);
  EXPECT_FALSE(payload.empty());

  const auto wrong = post_json(server, "/api/auth/login",
                               {{"identifier", "new@example.com"}, {"password", "not-it-at-all"}});
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.json()["error"], "invalid_credentials");
}

TEST_F(SignInRoutes, SignUpRefusesWeakPasswordsAndBadAddresses) {
  struct Case {
    const char* label;
    json body;
    long status;
    const char* code;
  };
  // Each row spoils one field and keeps the rest acceptable, so the error code tells which check
  // answered. Seven characters must be too few for a password and 129 too many.
  const Case cases[] = {
      {"short password",
       {{"email", "a@example.com"}, {"password", "1234567"}},
       400,
       "weak_password"},
      {"long password",
       {{"email", "a@example.com"}, {"password", std::string(129, 'x')}},
       400,
       "password_too_long"},
      {"no at sign", {{"email", "example.com"}, {"password", "long-enough"}}, 400, "invalid_email"},
      {"blank in address",
       {{"email", "a b@example.com"}, {"password", "long-enough"}},
       400,
       "invalid_email"},
      {"name not text",
       {{"email", "a@example.com"}, {"password", "long-enough"}, {"displayName", 5}},
       400,
       "invalid_request"},
  };
  for (const auto& c : cases) {
    // The rows share the assertions below, so the label is what tells which of them failed.
    SCOPED_TRACE(c.label);
    const auto answer = post_json(server, "/api/auth/signup", c.body);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.json()["error"], c.code);
  }
}

TEST_F(SignInRoutes, TwoStepTakesACurrentCodeOnceAndEachRecoveryCodeOnce) {
  // Signs in with the password alone and returns the token of a new challenge. The checks are
  // EXPECT because ASSERT leaves the function without a value, which a lambda returning a string
  // does not allow.
  auto challenge = [&] {
    const auto answer =
        post_json(server, "/api/auth/login",
                  {{"identifier", kTwoStep.email}, {"password", kTwoStep.password}});
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json()["mfa_required"], true);
    return answer.json()["mfa_token"].get<std::string>();
  };
  auto verify = [&](const std::string& token, const std::string& code) {
    return post_json(server, "/api/auth/login/totp", {{"mfa_token", token}, {"code", code}});
  };

  const std::string token = challenge();
  // Five steps ahead is 150 seconds in the future, outside what the server accepts. The same token
  // succeeds just below, so a wrong code must leave the challenge open.
  const auto wrong = verify(token, totp_now(server.clock(), 5));
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.json()["error"], "invalid_code");
  // Kept in a variable because the replays below need exactly this code, not one worked out
  // afresh.
  const std::string code = totp_now(server.clock());
  const auto right = verify(token, code);
  ASSERT_EQ(right.status, 200) << right.body;
  EXPECT_EQ(right.json()["user"]["mfaEnabled"], true);

  // The challenge is spent, and the same code does not open a new one.
  EXPECT_EQ(verify(token, code).json()["error"], "invalid_mfa_token");
  EXPECT_EQ(verify(challenge(), code).json()["error"], "invalid_code");

  // The code was seeded in lower case and is typed here in upper case, so it has to be normalised
  // before it is hashed. Using it leaves one of the two seeded codes.
  const auto recovered = verify(challenge(), "ABCD-0001");
  ASSERT_EQ(recovered.status, 200) << recovered.body;
  EXPECT_EQ(recovered.json()["user"]["recoveryCodesLeft"], 1);
  // The other spelling of the spent code is refused too: both lead to the same stored digest.
  EXPECT_EQ(verify(challenge(), "abcd-0001").json()["error"], "invalid_code");

  server.clock().advance_ms(5 * 60 * 1000 + 1);
  const std::string late = challenge();
  // Takes the challenge one millisecond past five minutes. The code below is worked out after this
  // move and is right for its time, so only the age of the challenge can be the reason for the
  // refusal.
  server.clock().advance_ms(5 * 60 * 1000 + 1);
  EXPECT_EQ(verify(late, totp_now(server.clock())).json()["error"], "invalid_mfa_token");
}

TEST_F(SignInRoutes, RefreshRotatesAndReplaysThePairOnlyWithinTheGrace) {
  const auto login = post_json(server, "/api/auth/login",
                               {{"identifier", kPlain.email}, {"password", kPlain.password}});
  const std::string first = login.json()["refresh_token"];
  auto refresh = [&](const std::string& token) {
    return post_json(server, "/api/auth/refresh", {{"refresh_token", token}});
  };

  const auto next = refresh(first);
  ASSERT_EQ(next.status, 200) << next.body;
  EXPECT_NE(next.json()["refresh_token"], first);
  // The clock has not been moved since the login, so both tokens may carry the same payload; the
  // random tail is what makes them differ.
  EXPECT_NE(next.json()["access_token"], login.json()["access_token"]);

  // Thirty seconds after its first use the old token is still within the grace, so rotate_refresh
  // opens the sealed successor and issues nothing new.
  server.clock().advance_ms(30 * 1000);
  const auto replayed = refresh(first);
  ASSERT_EQ(replayed.status, 200) << replayed.body;
  EXPECT_EQ(replayed.json()["access_token"], next.json()["access_token"]);
  EXPECT_EQ(replayed.json()["refresh_token"], next.json()["refresh_token"]);

  // Now 61 seconds have passed since the first use but only 31 since the replay. The refusal shows
  // that the grace runs from the first use and that a replay does not extend it.
  server.clock().advance_ms(31 * 1000);
  const auto late = refresh(first);
  EXPECT_EQ(late.status, 401);
  EXPECT_EQ(late.json()["error"], "invalid_refresh");

  // The late replay above must not have ended the session: the successor can still be traded.
  const auto onward = refresh(next.json()["refresh_token"]);
  EXPECT_EQ(onward.status, 200);
  EXPECT_EQ(refresh("never-issued").json()["error"], "invalid_refresh");
}

// A body sent in chunks has no length to refuse it by: it is drained, not kept,
// and refused all the same; the server goes on answering.
TEST_F(SignInRoutes, RefusesAnOversizedChunkedBody) {
  // Over two million letters inside well-formed JSON, so the size is the only ground for refusing
  // it.
  const std::string huge = "{\"identifier\":\"" + std::string(2 * 1024 * 1024, 'a') + "\"}";
  const auto answer = request("POST", server.url() + "/api/auth/login", huge, "application/json",
                              "Transfer-Encoding: chunked");
  EXPECT_EQ(answer.status, 413);
  EXPECT_EQ(answer.json()["error"], "body_too_large");
  EXPECT_EQ(request("GET", server.url() + "/health").status, 200);
}

// What a copy of the database file would give away: no token and no password
// in the clear, and the file readable by its owner only.
TEST_F(SignInRoutes, KeepsOnlyDigestsOfTokensAndScryptOfPasswords) {
  const auto login = post_json(server, "/api/auth/login",
                               {{"identifier", kPlain.email}, {"password", kPlain.password}});
  ASSERT_EQ(login.status, 200);
  const auto file = server.dir() / "server.db";
  // The mask keeps the nine read, write and execute bits, so equality asks for exactly 0600.
  EXPECT_EQ(std::filesystem::status(file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  // Closes the connection however the test ends, including an early return from a failed ASSERT.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
  // Binds `value` to ?1 and reads the one row that count(*) yields. The number is copied out
  // before the statement is finalized, because the column belongs to the statement.
  auto count = [&](const char* sql, const std::string& value) {
    sqlite3_stmt* stmt = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(db.get(), sql, -1, &stmt, nullptr), SQLITE_OK);
    sqlite3_bind_text(stmt, 1, value.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_step(stmt);
    const int n = sqlite3_column_int(stmt, 0);
    sqlite3_finalize(stmt);
    return n;
  };
  for (const char* key : {"access_token", "refresh_token"}) {
    SCOPED_TRACE(key);
    const std::string token = login.json()[key];
    const char* sql = std::string(key) == "access_token"
                          ? "SELECT count(*) FROM access_tokens WHERE token_hash = ?1"
                          : "SELECT count(*) FROM refresh_tokens WHERE token_hash = ?1";
    EXPECT_EQ(count(sql, token), 0);
    // Finding the digest also proves that the query looks at the right table and column; without
    // it, the zero above could come from a row that was never written.
    EXPECT_EQ(count(sql, crypto::sha256_hex(token)), 1);
  }
  EXPECT_EQ(count("SELECT count(*) FROM accounts WHERE password_hash = ?1", kPlain.password), 0);
  // Only the scheme at the start of the stored text is checked, not the hash after it.
  EXPECT_EQ(count("SELECT count(*) FROM accounts WHERE password_hash LIKE 'scrypt$%' AND "
                  "email = ?1",
                  kPlain.email),
            1);
}

TEST_F(SignInRoutes, LoginIsThrottledAfterRepeatedFailuresUntilTheLockEnds) {
  const json wrong = {{"identifier", kPlain.email}, {"password", "wrong-password"}};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(post_json(server, "/api/auth/login", wrong).status, 401);
  // The password is right this time, so the 429 shows that the lock is looked at before the
  // password can let anyone in.
  const auto locked = post_json(server, "/api/auth/login",
                                {{"identifier", kPlain.email}, {"password", kPlain.password}});
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(locked.json()["retry_after"], 15 * 60);

  // Moves exactly to the end of the lock, not past it: at that very millisecond the account must
  // be open again.
  server.clock().advance_ms(15 * 60 * 1000);
  const auto after = post_json(server, "/api/auth/login",
                               {{"identifier", kPlain.email}, {"password", kPlain.password}});
  EXPECT_EQ(after.status, 200) << after.body;
}

TEST_F(SignInRoutes, MalformedBodiesGetTheirCodes) {
  struct Case {
    const char* label;
    const char* path;
    std::string body;
    long status;
    const char* code;
  };
  // The nested row is balanced and would be valid JSON, yet it must get "invalid_json" and not the
  // "invalid_request" of the plain array, which pins a limit on depth. The huge row, 70 KiB of
  // letters, is sent without chunking, unlike the oversized body in the test above.
  const Case cases[] = {
      {"not JSON", "/api/auth/login", "identifier=a", 400, "invalid_json"},
      {"empty", "/api/auth/login", "", 400, "invalid_json"},
      {"an array", "/api/auth/login", "[1,2]", 400, "invalid_request"},
      {"identifier a number", "/api/auth/login", R"({"identifier":5,"password":"x"})", 400,
       "invalid_request"},
      {"password missing", "/api/auth/login", R"({"identifier":"a@b.cc"})", 400, "invalid_request"},
      {"deeply nested", "/api/auth/login", std::string(200, '[') + std::string(200, ']'), 400,
       "invalid_json"},
      {"huge", "/api/auth/login", "{\"identifier\":\"" + std::string(70 * 1024, 'a') + "\"}", 413,
       "body_too_large"},
      {"code not text", "/api/auth/login/totp", R"({"mfa_token":"t","code":123456})", 400,
       "invalid_request"},
      {"refresh token null", "/api/auth/refresh", R"({"refresh_token":null})", 400,
       "invalid_request"},
      {"unknown route", "/api/auth/nothing", "{}", 404, "not_found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto answer = request("POST", server.url() + c.path, c.body);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.json()["error"], c.code);
    // The refusals for size and for an unknown route must carry the id too, not just those a
    // sign-in handler gives.
    EXPECT_TRUE(answer.json()["request_id"].is_string());
  }
}

}  // namespace
}  // namespace server::testing
