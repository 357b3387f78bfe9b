// The account page's routes over real HTTP against the embedded server and a
// real database file: the bearer check every route makes, the profile, the
// password, e-mail verification and the browser's account page.
#include <gtest/gtest.h>

#include "server/auth/account_client_for_tests.hpp"

namespace server::testing {
namespace {

using nlohmann::json;

// Neither account has a second step, so sign_in gets its tokens straight from the first answer.
const SeedAccount kAda{"ada@example.com", "ada-password", std::nullopt, {}};
const SeedAccount kBob{"bob@example.com", "bob-password", std::nullopt, {}};

class AccountRoutes : public ::testing::Test {
 protected:
  // The server must stay declared before the tokens: members are initialised in this order, and
  // signing in needs the server running. Each test gets its own fixture, so clock changes and
  // locks do not carry over.
  EmbeddedServer server{{kAda, kBob}};
  Tokens ada = sign_in(server, kAda.email, kAda.password);
};

TEST_F(AccountRoutes, EveryRouteRefusesAMissingUnknownExpiredOrRevokedToken) {
  struct Route {
    const char* method;
    const char* path;
    const char* body;
  };
  // The session and passkey ids need not exist and the passwords need not match, because the token
  // has to be refused before any of that is looked at.
  const Route routes[] = {
      {"GET", "/api/auth/me", ""},
      {"PATCH", "/api/auth/profile", R"({"displayName":"X"})"},
      {"POST", "/api/auth/password", R"({"currentPassword":"a","newPassword":"bbbbbbbbb"})"},
      {"POST", "/api/auth/totp/enroll", "{}"},
      {"POST", "/api/auth/totp/activate", R"({"code":"123456"})"},
      {"POST", "/api/auth/totp/disable", R"({"code":"123456"})"},
      {"POST", "/api/auth/totp/recovery-codes", "{}"},
      {"GET", "/api/auth/sessions", ""},
      {"DELETE", "/api/auth/sessions/ses_00", ""},
      {"POST", "/api/auth/sessions/revoke-others", "{}"},
      {"GET", "/api/auth/passkeys", ""},
      {"DELETE", "/api/auth/passkeys/pk_00", ""},
      {"POST", "/api/auth/email/verify/send", "{}"},
      {"POST", "/api/account/delete", R"({"confirm":"a","password":"b"})"},
  };
  // A second session for the same person, so that logging it out leaves the fixture's own tokens
  // alive for the loop below.
  const Tokens revoked = sign_in(server, kAda.email, kAda.password);
  ASSERT_EQ(post_json(server, "/api/auth/logout", {{"refresh_token", revoked.refresh}}).status,
            200);
  const Tokens expiring = sign_in(server, kBob.email, kBob.password);
  for (const auto& route : routes) {
    SCOPED_TRACE(std::string(route.method) + " " + route.path);
    // Sent with request rather than call, so that there is no Authorization header at all.
    const auto none = request(route.method, server.url() + route.path, route.body);
    EXPECT_EQ(none.status, 401);
    EXPECT_EQ(none.json()["error"], "invalid_token");
    // Three ways to be unusable: a token that was not issued, a live refresh token used in place
    // of an access token, and the access token of a session logged out above. The last shows that
    // a logout takes effect at once, without waiting for expiry.
    for (const auto& token : {std::string("nv1.e30.not-issued"), ada.refresh, revoked.access}) {
      const auto refused = call(server, route.method, route.path, token, route.body);
      EXPECT_EQ(refused.status, 401);
      EXPECT_EQ(refused.json()["error"], "invalid_token");
    }
  }
  // Moved only after the loop: 15 minutes outlast an access token, and doing it earlier would let
  // expiry hide the reasons tested above.
  server.clock().advance_ms(15 * 60 * 1000);
  EXPECT_EQ(call(server, "GET", "/api/auth/me", expiring.access).json()["error"], "invalid_token");
}

TEST_F(AccountRoutes, ProfileChangesNamePronounAndWithThePasswordTheAddress) {
  const auto me = call(server, "GET", "/api/auth/me", ada.access);
  ASSERT_EQ(me.status, 200) << me.body;
  EXPECT_EQ(me.json()["email"], kAda.email);
  EXPECT_EQ(me.json()["grammaticalGender"], "unspecified");

  const auto named = call(server, "PATCH", "/api/auth/profile", ada.access,
                          R"({"displayName":"  Ada L  ","grammaticalGender":"feminine"})");
  ASSERT_EQ(named.status, 200) << named.body;
  EXPECT_EQ(named.json()["displayName"], "Ada L");
  EXPECT_EQ(named.json()["grammaticalGender"], "feminine");
  // Read back with a separate request, which shows that the name was stored and not merely echoed.
  EXPECT_EQ(call(server, "GET", "/api/auth/me", ada.access).json()["displayName"], "Ada L");

  // At most two rows can count as a wrong password, fewer than the five that lock the account, so
  // the later rows and the real move below still get through. The "taken" row carries the right
  // password to get past that check, and its capitals show that addresses collide regardless of
  // case.
  const std::vector<Refusal> refusals = {
      {"no password", {{"email", "ada2@example.com"}}, 401, "invalid_password"},
      {"wrong password",
       {{"email", "ada2@example.com"}, {"password", "not-hers"}},
       401,
       "invalid_password"},
      {"taken", {{"email", "BOB@example.com"}, {"password", kAda.password}}, 409, "email_taken"},
      {"not an address", {{"email", "ada"}, {"password", kAda.password}}, 400, "invalid_email"},
      {"name a number", {{"displayName", 5}}, 400, "invalid_request"},
      {"name too long", {{"displayName", std::string(129, 'n')}}, 400, "invalid_request"},
      {"unknown pronoun", {{"grammaticalGender", "neuter"}}, 400, "invalid_request"},
      {"address a number", {{"email", 5}}, 400, "invalid_request"},
  };
  expect_refusals(server, "PATCH", "/api/auth/profile", ada.access, refusals);
  // None of the refused bodies may have moved the address.
  EXPECT_EQ(call(server, "GET", "/api/auth/me", ada.access).json()["email"], kAda.email);

  const auto moved = call(server, "PATCH", "/api/auth/profile", ada.access,
                          json{{"email", "ada2@example.com"}, {"password", kAda.password}}.dump());
  ASSERT_EQ(moved.status, 200) << moved.body;
  EXPECT_EQ(moved.json()["email"], "ada2@example.com");
  EXPECT_TRUE(moved.json()["emailVerifiedAt"].is_null());
  EXPECT_FALSE(sign_in(server, "ada2@example.com", kAda.password).access.empty());
  // The old address is no longer a sign-in name, even with the right password.
  EXPECT_EQ(post_json(server, "/api/auth/login",
                      {{"identifier", kAda.email}, {"password", kAda.password}})
                .status,
            401);
}

TEST_F(AccountRoutes, PasswordChangeKeepsThisSessionAndEndsTheOthers) {
  // Two sessions besides the fixture's own, which is where the expected count of 2 revoked
  // sessions comes from.
  const Tokens laptop = sign_in(server, kAda.email, kAda.password);
  const Tokens phone = sign_in(server, kAda.email, kAda.password);
  // Only the first row gets as far as the password check; the others fail on shape or length
  // before it. That leaves one wrong try, too few to lock the account before the real change.
  const std::vector<Refusal> refusals = {
      {"wrong current",
       {{"currentPassword", "not-hers"}, {"newPassword", "a-new-password"}},
       401,
       "invalid_password"},
      {"short new",
       {{"currentPassword", kAda.password}, {"newPassword", "1234567"}},
       400,
       "weak_password"},
      {"long new",
       {{"currentPassword", kAda.password}, {"newPassword", std::string(129, 'x')}},
       400,
       "password_too_long"},
      {"new missing", {{"currentPassword", kAda.password}}, 400, "invalid_request"},
      {"current a number",
       {{"currentPassword", 1}, {"newPassword", "a-new-password"}},
       400,
       "invalid_request"},
  };
  expect_refusals(server, "POST", "/api/auth/password", ada.access, refusals);
  // A refused change must not end other sessions.
  EXPECT_EQ(call(server, "GET", "/api/auth/me", phone.access).status, 200);

  const auto changed =
      call(server, "POST", "/api/auth/password", ada.access,
           json{{"currentPassword", kAda.password}, {"newPassword", "a-new-password"}}.dump());
  ASSERT_EQ(changed.status, 200) << changed.body;
  EXPECT_EQ(changed.json()["ok"], true);
  EXPECT_EQ(changed.json()["revokedSessions"], 2);
  // The test's clock has not been moved since the request, so the times can be compared exactly.
  EXPECT_EQ(changed.json()["passwordChangedAt"], iso_of(server.clock().now_ms()));

  EXPECT_EQ(call(server, "GET", "/api/auth/me", ada.access).status, 200);
  // Both tokens of each session are tried: the access token must stop working at once, and the
  // refresh token must not bring a new one.
  for (const Tokens* other : {&laptop, &phone}) {
    EXPECT_EQ(call(server, "GET", "/api/auth/me", other->access).status, 401);
    EXPECT_EQ(post_json(server, "/api/auth/refresh", {{"refresh_token", other->refresh}}).status,
              401);
  }
  EXPECT_FALSE(sign_in(server, kAda.email, "a-new-password").access.empty());
}

// Guessing the password through a stolen session meets the sign-in lock.
TEST_F(AccountRoutes, WrongCurrentPasswordsLockTheAccount) {
  const json wrong = {{"currentPassword", "guess"}, {"newPassword", "a-new-password"}};
  // Five wrong tries are each answered 401. The sixth request meets the lock although its password
  // is right.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(call(server, "POST", "/api/auth/password", ada.access, wrong.dump()).status, 401);
  }
  const json right = {{"currentPassword", kAda.password}, {"newPassword", "a-new-password"}};
  const auto locked = call(server, "POST", "/api/auth/password", ada.access, right.dump());
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(locked.json()["error"], "too_many_attempts");
  // The full 15 minutes, 900 seconds, because the clock stood still during the tries.
  EXPECT_EQ(locked.json()["retry_after"], 15 * 60);
  // The lock belongs to the account and not to this route, so signing in with the right password
  // is held off too.
  EXPECT_EQ(post_json(server, "/api/auth/login",
                      {{"identifier", kAda.email}, {"password", kAda.password}})
                .status,
            429);
}

TEST_F(AccountRoutes, VerificationMailWaitsAMinuteBetweenRequests) {
  const auto first = call(server, "POST", "/api/auth/email/verify/send", ada.access, "{}");
  ASSERT_EQ(first.status, 200) << first.body;
  // Only the type is checked, so the test holds whether or not a mail is sent.
  EXPECT_TRUE(first.json()["sent"].is_boolean());
  server.clock().advance_ms(20 * 1000);
  const auto soon = call(server, "POST", "/api/auth/email/verify/send", ada.access, "{}");
  EXPECT_EQ(soon.status, 429);
  EXPECT_EQ(soon.json()["error"], "resend_cooldown");
  // 60 seconds less the 20 that have passed.
  EXPECT_EQ(soon.json()["retry_after"], 40);
  // This lands exactly one minute after the first request, which is already allowed. It also shows
  // that the refused request did not restart the wait, which would then have run until second 80.
  server.clock().advance_ms(40 * 1000);
  EXPECT_EQ(call(server, "POST", "/api/auth/email/verify/send", ada.access, "{}").status, 200);
}

TEST_F(AccountRoutes, BodiesThatAreNotObjectsAreRefusedAfterTheToken) {
  struct Case {
    const char* method;
    const char* path;
    const char* body;
    const char* code;
  };
  // Each case is sent with a valid token, so the refusal is about the body. "name=x" is not JSON
  // at all, while "[]" parses but is not an object, hence the two different codes.
  const Case cases[] = {
      {"PATCH", "/api/auth/profile", "name=x", "invalid_json"},
      {"POST", "/api/auth/password", "[]", "invalid_request"},
      {"POST", "/api/auth/totp/activate", R"({"code":123456})", "invalid_request"},
      {"POST", "/api/auth/totp/disable", "{}", "invalid_request"},
      {"POST", "/api/account/delete", R"({"confirm":"ada@example.com"})", "invalid_request"},
      {"POST", "/api/auth/logout", R"({"refresh_token":""})", "invalid_request"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto answer = call(server, c.method, c.path, ada.access, c.body);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.json()["error"], c.code);
  }
}

TEST_F(AccountRoutes, TheBrowsersAccountPageHasThePasskeysSection) {
  for (const char* lang : {"en", "ar"}) {
    SCOPED_TRACE(lang);
    const auto page =
        request("GET", server.url() + "/settings/account?lang=" + lang + "&theme=dark", "", "");
    EXPECT_EQ(page.status, 200);
    // The element's id is looked for instead of visible text, so the same check works in both
    // languages.
    EXPECT_NE(page.body.find("id=\"passkeys\""), std::string::npos);
    EXPECT_NE(page.body.find(std::string("lang=\"") + lang + "\""), std::string::npos);
  }
}

}  // namespace
}  // namespace server::testing
