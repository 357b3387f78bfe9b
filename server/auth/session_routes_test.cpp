// Sessions, passkeys, sign-out and deleting the account over real HTTP
// against the embedded server and a real database file.
#include <gtest/gtest.h>

#include "server/auth/account_client_for_tests.hpp"

namespace server::testing {
namespace {

using nlohmann::json;

// Bob's seed and the codes the tests compute use this same string, which is what makes those codes
// match on the server.
constexpr const char* kKey = "JBSWY3DPEHPK3PXPJBSWY3DP";
// Ada has no second step and signs in with her password alone; Bob's sign-ins also need the key.
const SeedAccount kAda{"ada@example.com", "ada-password", std::nullopt, {}};
const SeedAccount kBob{"bob@example.com", "bob-password", kKey, {"abcd-0001"}};
constexpr const char* kFirefoxOnLinux =
    "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0";

// Every test gets a new server holding both accounts, with Ada already signed in once from a
// desktop client. That session counts in the list sizes expected below.
class SessionRoutes : public ::testing::Test {
 protected:
  // Tokens do not carry the session's id here, so it is found through the entry the server marks
  // as the caller's own. This works only while the access token is still accepted.
  std::string current_id(const Tokens& tokens) {
    for (const auto& session : sessions_of(tokens)) {
      if (session["current"] == true) return session["id"];
    }
    return "";
  }

  // Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a bad
  // status the body is still parsed.
  json sessions_of(const Tokens& tokens) {
    const auto answer = call(server, "GET", "/api/auth/sessions", tokens.access);
    EXPECT_EQ(answer.status, 200) << answer.body;
    return answer.json()["sessions"];
  }

  // Must stay above `ada`: members are initialised in order of declaration, and her sign-in needs
  // the running server.
  EmbeddedServer server{{kAda, kBob}};
  Tokens ada = sign_in(server, kAda.email, kAda.password,
                       {{"app", "desktop"}, {"os", "linux"}, {"device", "Ada's laptop"}});
};

TEST_F(SessionRoutes, ListsEachSessionWithWhatItsClientSaid) {
  // The clock moves a second before each further sign-in, so the three sessions have distinct
  // times and the expected order does not hang on a tie.
  server.clock().advance_ms(1000);
  const Tokens web = sign_in(server, kAda.email, kAda.password, {{"app", "web"}}, kFirefoxOnLinux);
  server.clock().advance_ms(1000);
  const Tokens cli = sign_in(server, kAda.email, kAda.password,
                             {{"app", "cli"}, {"os", "beos"}, {"clientName", "nivora-cli"}});
  // Bob's session must not show up in Ada's list, which would then hold 4 entries.
  sign_in(server, kBob.email, kBob.password, nullptr, "", kKey);

  const json list = sessions_of(web);
  ASSERT_EQ(list.size(), 3u);
  struct Expected {
    const char* app;
    json os;
    json device;
    json client_name;
    bool current;
  };
  // The web client sent no "os", so its "linux" has to come from the user agent. An unknown system
  // such as "beos" is reported as "other", and details a client left out are null.
  const Expected expected[] = {
      {"desktop", "linux", "Ada's laptop", nullptr, false},
      {"web", "linux", nullptr, nullptr, true},
      {"cli", "other", nullptr, "nivora-cli", false},
  };
  for (std::size_t i = 0; i < list.size(); ++i) {
    SCOPED_TRACE(expected[i].app);
    EXPECT_EQ(list[i]["app"], expected[i].app);
    EXPECT_EQ(list[i]["os"], expected[i].os);
    EXPECT_EQ(list[i]["device"], expected[i].device);
    EXPECT_EQ(list[i]["clientName"], expected[i].client_name);
    EXPECT_EQ(list[i]["current"], expected[i].current);
    EXPECT_EQ(list[i]["userId"], call(server, "GET", "/api/auth/me", ada.access).json()["id"]);
  }
  EXPECT_EQ(list[1]["userAgent"], kFirefoxOnLinux);
  // The fixture's session began before both one-second steps, so 2000 ms ago.
  EXPECT_EQ(list[0]["createdAt"], iso_of(server.clock().now_ms() - 2000));
  // Read with the other token, the same list marks a different entry: `current` depends on who
  // asks.
  EXPECT_EQ(sessions_of(cli)[2]["current"], true);
}

TEST_F(SessionRoutes, RevokesOneOwnSessionOrAllTheOthers) {
  const Tokens phone = sign_in(server, kAda.email, kAda.password, {{"app", "android"}});
  const Tokens tablet = sign_in(server, kAda.email, kAda.password, {{"app", "web"}});
  const Tokens bob = sign_in(server, kBob.email, kBob.password, nullptr, "", kKey);
  // Both ids are read now, since the phone's token stops working once its session is revoked.
  const std::string phone_id = current_id(phone);
  const std::string bobs_id = current_id(bob);

  struct Case {
    const char* label;
    std::string id;
    long status;
  };
  // The order matters: the last row needs the one before it to have ended the session. Another
  // account's session gets the same 404 as an unknown id, so the answer does not reveal that it
  // exists.
  const Case cases[] = {
      {"another account's session", bobs_id, 404},
      {"unknown", "ses_0000", 404},
      {"own", phone_id, 200},
      {"own, again", phone_id, 404},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(call(server, "DELETE", "/api/auth/sessions/" + c.id, ada.access).status, c.status);
  }
  // Revoking takes effect at once for both the access and the refresh token, while Bob's session
  // survives the attempt on it.
  EXPECT_EQ(call(server, "GET", "/api/auth/me", phone.access).status, 401);
  EXPECT_EQ(post_json(server, "/api/auth/refresh", {{"refresh_token", phone.refresh}}).status, 401);
  EXPECT_EQ(call(server, "GET", "/api/auth/me", bob.access).status, 200);

  const auto others = call(server, "POST", "/api/auth/sessions/revoke-others", ada.access, "{}");
  ASSERT_EQ(others.status, 200) << others.body;
  // Only the tablet is counted: the phone was revoked above, and the caller's session is kept.
  EXPECT_EQ(others.json()["revoked"], 1);
  EXPECT_EQ(call(server, "GET", "/api/auth/me", tablet.access).status, 401);
  EXPECT_EQ(sessions_of(ada).size(), 1u);
  EXPECT_EQ(sessions_of(bob).size(), 1u);
}

// A session unused for the refresh token's whole life has ended already: it
// is neither listed nor counted as signed out.
TEST_F(SessionRoutes, EndedSessionsAreNeitherListedNorCounted) {
  // Has to exceed the refresh token's life, or the fixture's session would still be live and the
  // list would hold 3. The LL is needed as 2678400000 ms overflows a 32-bit int.
  server.clock().advance_ms(31LL * 24 * 60 * 60 * 1000);
  const Tokens laptop = sign_in(server, kAda.email, kAda.password);
  const Tokens phone = sign_in(server, kAda.email, kAda.password);
  EXPECT_EQ(sessions_of(laptop).size(), 2u);
  const auto others = call(server, "POST", "/api/auth/sessions/revoke-others", laptop.access, "{}");
  EXPECT_EQ(others.json()["revoked"], 1);
  const auto changed =
      call(server, "POST", "/api/auth/password", laptop.access,
           json{{"currentPassword", kAda.password}, {"newPassword", "a-new-password"}}.dump());
  // The phone was signed out just above and the fixture's session has run out, so the password
  // change finds no other session to end.
  EXPECT_EQ(changed.json()["revokedSessions"], 0);
  EXPECT_EQ(call(server, "GET", "/api/auth/me", phone.access).status, 401);
}

TEST_F(SessionRoutes, PasskeysListIsEmptyAndRemovesNothing) {
  const auto list = call(server, "GET", "/api/auth/passkeys", ada.access);
  ASSERT_EQ(list.status, 200);
  EXPECT_EQ(list.json()["passkeys"], json::array());
  EXPECT_EQ(call(server, "DELETE", "/api/auth/passkeys/pk_1", ada.access).status, 404);
}

TEST_F(SessionRoutes, SignOutRevokesTheSessionOfItsRefreshToken) {
  // A second session of the same account, to show that signing out ends just the one whose token
  // was sent.
  const Tokens other = sign_in(server, kAda.email, kAda.password);
  // The access token may be long expired when the device signs out.
  server.clock().advance_ms(60 * 60 * 1000);
  const auto out = post_json(server, "/api/auth/logout", {{"refresh_token", ada.refresh}});
  ASSERT_EQ(out.status, 200) << out.body;
  EXPECT_EQ(post_json(server, "/api/auth/refresh", {{"refresh_token", ada.refresh}}).status, 401);
  EXPECT_EQ(post_json(server, "/api/auth/refresh", {{"refresh_token", other.refresh}}).status, 200);
  // An unknown token gets 200 too, so the answer does not tell whether it was ever valid.
  EXPECT_EQ(post_json(server, "/api/auth/logout", {{"refresh_token", "never-issued"}}).status, 200);
}

TEST_F(SessionRoutes, DeletionChecksAddressPasswordAndCodeThenRemovesEverything) {
  const Tokens bob = sign_in(server, kBob.email, kBob.password, nullptr, "", kKey);
  // Bob's sign-in used up the code of its time step, and a step is accepted only once. Moving on
  // gives the deletion below a code from a later step.
  server.clock().advance_ms(30 * 1000);
  // Four of these rows end in 401, one short of the five wrong passwords that lock the account in
  // the next test. Another such row could turn the accepted deletion below into a 429.
  const std::vector<Refusal> refusals = {
      {"other address",
       {{"confirm", "ada@example.com"}, {"password", kBob.password}},
       400,
       "confirmation_mismatch"},
      {"wrong password", {{"confirm", kBob.email}, {"password", "guess"}}, 401, "invalid_password"},
      {"no code", {{"confirm", kBob.email}, {"password", kBob.password}}, 401, "invalid_code"},
      {"blank code",
       {{"confirm", kBob.email}, {"password", kBob.password}, {"code", "   "}},
       401,
       "invalid_code"},
      {"wrong code",
       {{"confirm", kBob.email}, {"password", kBob.password}, {"code", "000000"}},
       401,
       "invalid_code"},
      {"code a number",
       {{"confirm", kBob.email}, {"password", kBob.password}, {"code", 5}},
       400,
       "invalid_request"},
  };
  expect_refusals(server, "POST", "/api/account/delete", bob.access, refusals);
  EXPECT_EQ(call(server, "GET", "/api/auth/me", bob.access).status, 200);

  // The address still matches despite its capitals and surrounding spaces.
  const json right = {{"confirm", "  BOB@Example.com "},
                      {"password", kBob.password},
                      {"code", code_at(server.clock(), kKey)}};
  const auto deleted = call(server, "POST", "/api/account/delete", bob.access, right.dump());
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  EXPECT_EQ(deleted.json()["ok"], true);
  EXPECT_EQ(deleted.json()["deleted"], true);
  EXPECT_EQ(call(server, "GET", "/api/auth/me", bob.access).status, 401);
  EXPECT_EQ(post_json(server, "/api/auth/refresh", {{"refresh_token", bob.refresh}}).status, 401);
  // With the account gone, even the right password gets the same error as a wrong one.
  EXPECT_EQ(post_json(server, "/api/auth/login",
                      {{"identifier", kBob.email}, {"password", kBob.password}})
                .json()["error"],
            "invalid_credentials");
  EXPECT_EQ(call(server, "GET", "/api/auth/me", ada.access).status, 200);
}

TEST_F(SessionRoutes, DeletionLocksAfterWrongPasswords) {
  const json wrong = {{"confirm", kAda.email}, {"password", "guess"}};
  // All five must still get 401, as the lock starts only for the attempt after them. The count
  // follows the `loginFailMax` row, and the clock stands still, so every failure lies inside the
  // window.
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(call(server, "POST", "/api/account/delete", ada.access, wrong.dump()).status, 401);
  }
  // The correct password is refused as well, because the lock is looked at before the password.
  const json right = {{"confirm", kAda.email}, {"password", kAda.password}};
  const auto locked = call(server, "POST", "/api/account/delete", ada.access, right.dump());
  EXPECT_EQ(locked.status, 429);
  EXPECT_EQ(locked.json()["error"], "locked");
  EXPECT_GT(locked.json()["retry_after"].get<int>(), 0);
  // The lock covers password checks only; the session itself keeps working.
  EXPECT_EQ(call(server, "GET", "/api/auth/me", ada.access).status, 200);
}

}  // namespace
}  // namespace server::testing
