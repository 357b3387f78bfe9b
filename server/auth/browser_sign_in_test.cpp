// The browser sign-in over real HTTP: the form, the code sent back to the
// loopback redirect, PKCE at "/token", refused redirects and the hand-back pages.
#include <gtest/gtest.h>

#include "server/crypto/bytes.hpp"
#include "server/crypto/totp.hpp"
#include "server/http/form.hpp"
#include "server/test_server_for_tests.hpp"

namespace server::testing {
namespace {

using http::encode_component;

constexpr const char* kRedirect = "http://127.0.0.1:49152/callback";
const std::string kVerifier(64, 'v');
const SeedAccount kUser{"browser@example.com", "browser-password", std::nullopt, {}};
const SeedAccount kTwoStep{
    "browser2@example.com", "browser-password", "JBSWY3DPEHPK3PXPJBSWY3DP", {}};

std::string challenge_of(const std::string& verifier) {
  return crypto::base64url(crypto::sha256(verifier));
}

std::string authorize_query(const std::string& redirect = kRedirect) {
  return "response_type=code&client_id=nivora-desktop&scope=openid+profile&state=st-1"
         "&code_challenge=" +
         challenge_of(kVerifier) +
         "&code_challenge_method=S256&ui_locales=en&theme=light&redirect_uri=" +
         encode_component(redirect);
}

std::string param_of(const std::string& url, const std::string& key) {
  const auto query = url.substr(url.find('?') + 1);
  return http::single(*http::parse_form(query), key).value_or("");
}

class BrowserSignIn : public ::testing::Test {
 protected:
  // Posts the form as a browser would, with the hidden fields of the page.
  Answer submit(const std::string& extra) {
    return request("POST", server.url() + "/authorize", authorize_query() + "&" + extra,
                   "application/x-www-form-urlencoded");
  }
  Answer exchange(const std::string& code, const std::string& verifier) {
    return request("POST", server.url() + "/token",
                   "grant_type=authorization_code&code=" + encode_component(code) +
                       "&redirect_uri=" + encode_component(kRedirect) +
                       "&client_id=nivora-desktop&code_verifier=" + encode_component(verifier),
                   "application/x-www-form-urlencoded");
  }

  EmbeddedServer server{{kUser, kTwoStep}};
};

TEST_F(BrowserSignIn, CodeIsTradedOnlyWithTheRightVerifierAndOnlyOnce) {
  const auto form = request("GET", server.url() + "/authorize?" + authorize_query());
  ASSERT_EQ(form.status, 200);
  EXPECT_NE(form.body.find("name=\"password\""), std::string::npos);
  EXPECT_EQ(form.body.find("<script"), std::string::npos);

  const auto signed_in = submit("email=" + encode_component(kUser.email) + "&password=" +
                                encode_component(kUser.password) + "&action=sign-in");
  ASSERT_EQ(signed_in.status, 303) << signed_in.body;
  ASSERT_TRUE(signed_in.location.starts_with(std::string(kRedirect) + "?code="));
  EXPECT_EQ(param_of(signed_in.location, "state"), "st-1");
  const std::string code = param_of(signed_in.location, "code");

  const auto wrong = exchange(code, std::string(64, 'w'));
  EXPECT_EQ(wrong.status, 400);
  EXPECT_EQ(wrong.json()["error"], "invalid_grant");

  const auto right = exchange(code, kVerifier);
  ASSERT_EQ(right.status, 200) << right.body;
  EXPECT_EQ(right.json()["token_type"], "Bearer");
  EXPECT_EQ(right.json()["user"]["email"], kUser.email);

  EXPECT_EQ(exchange(code, kVerifier).json()["error"], "invalid_grant");

  const auto refreshed =
      request("POST", server.url() + "/token",
              "grant_type=refresh_token&refresh_token=" +
                  encode_component(right.json()["refresh_token"].get<std::string>()),
              "application/x-www-form-urlencoded");
  EXPECT_EQ(refreshed.status, 200) << refreshed.body;
}

TEST_F(BrowserSignIn, ExpiredCodesWrongPasswordsAndCancelDoNotSignIn) {
  const auto bad =
      submit("email=" + encode_component(kUser.email) + "&password=nope&action=sign-in");
  EXPECT_EQ(bad.status, 401);
  EXPECT_TRUE(bad.location.empty());

  const auto canceled = submit("action=cancel");
  ASSERT_EQ(canceled.status, 303);
  EXPECT_EQ(param_of(canceled.location, "error"), "access_denied");
  EXPECT_EQ(param_of(canceled.location, "state"), "st-1");

  const auto signed_in = submit("email=" + encode_component(kUser.email) +
                                "&password=" + encode_component(kUser.password));
  server.clock().advance_ms(61 * 1000);
  EXPECT_EQ(exchange(param_of(signed_in.location, "code"), kVerifier).json()["error"],
            "invalid_grant");
}

TEST_F(BrowserSignIn, TwoStepAccountsAnswerTheCodeFormBeforeTheRedirect) {
  const auto first = submit("email=" + encode_component(kTwoStep.email) +
                            "&password=" + encode_component(kTwoStep.password));
  ASSERT_EQ(first.status, 200);
  const std::string marker = "name=\"mfa_token\" value=\"";
  const auto at = first.body.find(marker);
  ASSERT_NE(at, std::string::npos);
  const auto start = at + marker.size();
  const std::string mfa = first.body.substr(start, first.body.find('"', start) - start);

  EXPECT_EQ(submit("mfa_token=" + mfa + "&code=000000").status, 401);
  const auto key = *crypto::base32_decode(*kTwoStep.totp_secret);
  const auto code =
      crypto::totp_code(key, static_cast<std::uint64_t>(server.clock().now_ms() / 30000), 6);
  const auto done = submit("mfa_token=" + mfa + "&code=" + code);
  ASSERT_EQ(done.status, 303) << done.body;
  EXPECT_EQ(exchange(param_of(done.location, "code"), kVerifier).status, 200);
}

TEST_F(BrowserSignIn, RefusesRedirectsOtherThanTheLoopbackCallback) {
  // Refused with a page of its own: the browser is never sent to such an address.
  for (const char* redirect :
       {"http://evil.example:49152/callback", "https://127.0.0.1:49152/callback",
        "http://127.0.0.1:49152/elsewhere", "http://localhost:49152/callback"}) {
    SCOPED_TRACE(redirect);
    const auto answer = request("GET", server.url() + "/authorize?" + authorize_query(redirect));
    EXPECT_EQ(answer.status, 400);
    EXPECT_TRUE(answer.location.empty());
  }
  const auto plain = request("GET", server.url() + "/authorize?" + authorize_query() +
                                        "&redirect_uri=" + encode_component(kRedirect));
  EXPECT_EQ(plain.status, 400) << "a repeated redirect_uri is refused";
}

TEST_F(BrowserSignIn, SendsParameterFaultsBackToTheApp) {
  std::string query = authorize_query();
  query.replace(query.find("S256"), 4, "plain");
  const auto answer = request("GET", server.url() + "/authorize?" + query);
  ASSERT_EQ(answer.status, 302);
  EXPECT_EQ(param_of(answer.location, "error"), "invalid_request");
  EXPECT_EQ(param_of(answer.location, "state"), "st-1");
}

TEST_F(BrowserSignIn, HandBackPagesAnswer200WithEscapedText) {
  for (const char* word :
       {"signed-in", "sign-in-canceled", "sign-in-failed", "sign-in-timed-out"}) {
    SCOPED_TRACE(word);
    const auto page =
        request("GET", server.url() + "/desktop/" + word + "?error=%3Cb%3E&lang=ar&theme=dark");
    EXPECT_EQ(page.status, 200);
    EXPECT_NE(page.body.find("dir=\"rtl\""), std::string::npos);
    EXPECT_EQ(page.body.find("<b>"), std::string::npos);
  }
}

TEST(BrowserSignInModes, AccountRoutesAreAbsentWithoutAccounts) {
  EmbeddedServer open_server({}, AuthMode::public_);
  EXPECT_EQ(request("GET", open_server.url() + "/authorize?" + authorize_query()).status, 404);
  const auto health = request("GET", open_server.url() + "/health");
  EXPECT_EQ(health.json()["auth"], "public");
  EXPECT_EQ(health.json()["service"], "nivora-server");
}

}  // namespace
}  // namespace server::testing
