// Turning two-step verification on and off over real HTTP, with codes the
// test computes from the key the server hands out, and what the database
// keeps of the recovery codes.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <memory>
#include <regex>

#include "server/auth/account_client_for_tests.hpp"

namespace server::testing {
namespace {

using nlohmann::json;

// Drives the two-step routes of an embedded server as one seeded user, computing codes from the
// enrolment key and the server's own clock. The fixture signs in once and reuses that access token
// for the later calls, while turn_on leaves the key behind for tests that need further codes. An
// accepted code is spent, so tests move the clock on by 30 seconds, one code period, before
// presenting a fresh one. The last test goes past HTTP and reads the database file directly.
const SeedAccount kAda{"ada@example.com", "ada-password", std::nullopt, {}};

std::string code_body(const std::string& code) { return json{{"code", code}}.dump(); }

// GoogleTest builds a new fixture object for each test, so the key and the tokens of one test
// never reach the next.
class TwoStepRoutes : public ::testing::Test {
 protected:
  // Enrols and activates; the recovery codes it got.
  std::vector<std::string> turn_on() {
    const auto enrolled = call(server, "POST", "/api/auth/totp/enroll", ada.access, "{}");
    EXPECT_EQ(enrolled.status, 200) << enrolled.body;
    // Kept in the fixture because later codes are computed from it; a missing field leaves it
    // empty, and the checks that follow then fail.
    key = enrolled.json().value("secret", "");
    // This spends the code of the current step, so a test that wants another TOTP code has to
    // advance the clock first.
    const auto on = call(server, "POST", "/api/auth/totp/activate", ada.access,
                         code_body(code_at(server.clock(), key)));
    EXPECT_EQ(on.status, 200) << on.body;
    return on.json().value("recoveryCodes", std::vector<std::string>{});
  }

  json me() { return call(server, "GET", "/api/auth/me", ada.access).json(); }

  // Must stay above the tokens: members are initialised in declaration order, and signing in needs
  // the server to exist.
  EmbeddedServer server{{kAda}};
  Tokens ada = sign_in(server, kAda.email, kAda.password);
  std::string key;
};

TEST_F(TwoStepRoutes, EnrolmentGivesAKeyAndItsUriAndActivatesOnlyWithItsCode) {
  const auto enrolled = call(server, "POST", "/api/auth/totp/enroll", ada.access, "{}");
  ASSERT_EQ(enrolled.status, 200) << enrolled.body;
  key = enrolled.json()["secret"];
  // 20 bytes is the length of a SHA-1 output. A key that does not decode counts as zero bytes, so
  // the check fails instead of throwing.
  EXPECT_EQ(crypto::base32_decode(key).value_or(crypto::Bytes{}).size(), 20u);
  // The "@" of the account is percent-encoded, while the colon between issuer and account stays as
  // it is.
  EXPECT_EQ(enrolled.json()["uri"], "otpauth://totp/Nivora:ada%40example.com?secret=" + key +
                                        "&issuer=Nivora&algorithm=SHA1&digits=6&period=30");
  // Handing out a key changes nothing yet; two-step counts as on only after a code has proved the
  // key.
  EXPECT_EQ(me()["mfaEnabled"], false);

  // The refusal must not discard the enrolment: the right code for the same key still activates it
  // below.
  const auto wrong = call(server, "POST", "/api/auth/totp/activate", ada.access,
                          code_body(code_at(server.clock(), key, 3)));
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.json()["error"], "invalid_code");

  // Held in a variable so that the sign-in further down can present the very same code a second
  // time.
  const std::string code = code_at(server.clock(), key);
  const auto on = call(server, "POST", "/api/auth/totp/activate", ada.access, code_body(code));
  ASSERT_EQ(on.status, 200) << on.body;
  const auto codes = on.json()["recoveryCodes"].get<std::vector<std::string>>();
  ASSERT_EQ(codes.size(), 10u);
  for (const auto& c : codes)
    EXPECT_TRUE(std::regex_match(c, std::regex("[0-9a-f]{4}-[0-9a-f]{4}")));
  EXPECT_EQ(me()["mfaEnabled"], true);
  EXPECT_EQ(me()["recoveryCodesLeft"], 10);

  // Sign-in now asks for a code; the one that proved the key is spent.
  const auto login = post_json(server, "/api/auth/login",
                               {{"identifier", kAda.email}, {"password", kAda.password}});
  ASSERT_EQ(login.json()["mfa_required"], true);
  const std::string challenge = login.json()["mfa_token"];
  // The code still belongs to the current step but was used up by the activation. The challenge
  // outlives this refusal and is answered again below.
  EXPECT_EQ(post_json(server, "/api/auth/login/totp", {{"mfa_token", challenge}, {"code", code}})
                .json()["error"],
            "invalid_code");
  server.clock().advance_ms(30 * 1000);
  EXPECT_EQ(post_json(server, "/api/auth/login/totp",
                      {{"mfa_token", challenge}, {"code", code_at(server.clock(), key)}})
                .status,
            200);
  // Enrolling is refused while two-step is on, so this route cannot swap the active key.
  EXPECT_EQ(call(server, "POST", "/api/auth/totp/enroll", ada.access, "{}").json()["error"],
            "mfa_already_enabled");
}

TEST_F(TwoStepRoutes, NewRecoveryCodesReplaceTheOldOnes) {
  const auto old_codes = turn_on();
  const auto renewed = call(server, "POST", "/api/auth/totp/recovery-codes", ada.access, "{}");
  ASSERT_EQ(renewed.status, 200) << renewed.body;
  const auto fresh = renewed.json()["recoveryCodes"].get<std::vector<std::string>>();
  ASSERT_EQ(fresh.size(), 10u);
  // Goes through the password step for a challenge of its own, then answers it with a recovery
  // code in the field that otherwise carries the TOTP code.
  auto recover = [&](const std::string& code) {
    const auto login = post_json(server, "/api/auth/login",
                                 {{"identifier", kAda.email}, {"password", kAda.password}});
    return post_json(server, "/api/auth/login/totp",
                     {{"mfa_token", login.json()["mfa_token"]}, {"code", code}});
  };
  EXPECT_EQ(recover(old_codes.front()).json()["error"], "invalid_code");
  EXPECT_EQ(recover(fresh.front()).status, 200);
  // Ten fresh codes less the one just used; the refused old code takes nothing off the count.
  EXPECT_EQ(me()["recoveryCodesLeft"], 9);
}

TEST_F(TwoStepRoutes, TurnsOffWithACodeOrARecoveryCode) {
  struct Case {
    const char* label;
    bool recovery;
  };
  // Both rounds run against the same server and user, so each must end with two-step off or the
  // next enrolment would be refused.
  for (const Case c : {Case{"current code", false}, Case{"recovery code", true}}) {
    SCOPED_TRACE(c.label);
    const auto codes = turn_on();
    ASSERT_FALSE(codes.empty());
    // Activation spent the code of the earlier step; one period later the key gives an unused one.
    server.clock().advance_ms(30 * 1000);
    EXPECT_EQ(call(server, "POST", "/api/auth/totp/disable", ada.access, code_body("000000"))
                  .json()["error"],
              "invalid_code");
    // Taking the fourth code shows that recovery codes need not be used in the order they were
    // given.
    const std::string code = c.recovery ? codes[3] : code_at(server.clock(), key);
    const auto off = call(server, "POST", "/api/auth/totp/disable", ada.access, code_body(code));
    ASSERT_EQ(off.status, 200) << off.body;
    EXPECT_EQ(me()["mfaEnabled"], false);
    // Turning two-step off also drops the recovery codes that were never used.
    EXPECT_EQ(me()["recoveryCodesLeft"], 0);
    EXPECT_EQ(
        call(server, "POST", "/api/auth/totp/disable", ada.access, code_body(code)).json()["error"],
        "mfa_not_enabled");
    // The password alone is enough for an access token again.
    EXPECT_FALSE(sign_in(server, kAda.email, kAda.password).access.empty());
    // Gives the next activation a later step than the one this round ended in.
    server.clock().advance_ms(30 * 1000);
  }
}

TEST_F(TwoStepRoutes, RefusesStepsOutOfOrderAndLocksAfterWrongCodes) {
  struct Case {
    const char* path;
    const char* code;
  };
  // Activation needs an enrolment first, and the other two need two-step to be on. The answer is
  // 409 with the state's own error, not the 401 of a wrong code.
  const Case early[] = {{"/api/auth/totp/activate", "mfa_not_enrolled"},
                        {"/api/auth/totp/disable", "mfa_not_enabled"},
                        {"/api/auth/totp/recovery-codes", "mfa_not_enabled"}};
  for (const auto& c : early) {
    SCOPED_TRACE(c.path);
    const auto answer = call(server, "POST", c.path, ada.access, code_body("123456"));
    EXPECT_EQ(answer.status, 409);
    EXPECT_EQ(answer.json()["error"], c.code);
  }
  turn_on();
  // All five wrong codes are still answered with 401; the lock shows from the sixth attempt on.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(
        call(server, "POST", "/api/auth/totp/disable", ada.access, code_body("000000")).status,
        401);
  }
  // The code sent next is correct and from a new step, so only the lock can explain its refusal.
  server.clock().advance_ms(30 * 1000);
  const auto locked = call(server, "POST", "/api/auth/totp/disable", ada.access,
                           code_body(code_at(server.clock(), key)));
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(locked.json()["error"], "too_many_attempts");
  EXPECT_EQ(me()["mfaEnabled"], true);
}

// A copy of the file must not give away the recovery codes.
TEST_F(TwoStepRoutes, KeepsOnlyDigestsOfRecoveryCodes) {
  const auto codes = turn_on();
  ASSERT_EQ(codes.size(), 10u);
  sqlite3* raw = nullptr;
  // Opened read-only, so this second connection cannot change the data of the running server.
  ASSERT_EQ(
      sqlite3_open_v2((server.dir() / "server.db").c_str(), &raw, SQLITE_OPEN_READONLY, nullptr),
      SQLITE_OK);
  // Closes the connection even when a failed ASSERT leaves the test early.
  std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, sqlite3_close_v2);
  for (const auto& code : codes) {
    sqlite3_stmt* stmt = nullptr;
    // A comparison yields 0 or 1 in SQLite, so each sum counts the rows equal to its bound text.
    ASSERT_EQ(sqlite3_prepare_v2(
                  db.get(), "SELECT sum(code_hash = ?1), sum(code_hash = ?2) FROM recovery_codes",
                  -1, &stmt, nullptr),
              SQLITE_OK);
    // The digest covers the code exactly as it was handed out, hyphen included.
    const std::string digest = crypto::sha256_hex(code);
    sqlite3_bind_text(stmt, 1, code.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, digest.c_str(), -1, SQLITE_TRANSIENT);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    // No row may hold the code itself, and exactly one must hold its digest.
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 0);
    EXPECT_EQ(sqlite3_column_int(stmt, 1), 1);
    sqlite3_finalize(stmt);
  }
}

}  // namespace
}  // namespace server::testing
