/*
 * Checks the token answer rules in two layers. The first tests call the parsing functions directly
 * with literal bodies and header lines. The later ones run HttpTokenClient against a small
 * loopback server, so the request bytes, status handling, size cap, time limit and proxy behaviour
 * go through real libcurl transfers. Most tests walk a table of cases and name the current one
 * with SCOPED_TRACE, so that a failure shows which row broke. The exchange tests share one form,
 * kFlowForm.
 */
#include "host/oauth/token_client.hpp"

#include <gtest/gtest.h>

#include <cstdlib>

#include "host/oauth/loopback_for_tests.hpp"

namespace oauth {
namespace {

using testing::http_answer;
using testing::HttpServer;

// The members of a token answer and the rule each may break.
TEST(TokenAnswer, ParseTokensKeepsOnlyUsableAnswers) {
  // An empty tokens field means the body must be refused. The OAuthTokens values are positional:
  // access token, refresh token, id token, lifetime, type, scope. An empty id_token is accepted,
  // while an empty access_token is not.
  struct Case {
    const char* label;
    const char* body;
    std::optional<OAuthTokens> tokens;
  } cases[] = {
      {"minimal", R"({"access_token":"a","refresh_token":"r"})",
       OAuthTokens{"a", "r", {}, {}, "Bearer", {}}},
      {"everything",
       R"({"access_token":"a","refresh_token":"r","id_token":"","expires_in":3600,)"
       R"("token_type":"mac","scope":"s","x":1})",
       OAuthTokens{"a", "r", "", 3600u, "mac", "s"}},
      {"null type", R"({"access_token":"a","refresh_token":"r","token_type":null})",
       OAuthTokens{"a", "r", {}, {}, "Bearer", {}}},
      {"largest lifetime",
       R"({"access_token":"a","refresh_token":"r","expires_in":18446744073709551615})",
       OAuthTokens{"a", "r", {}, UINT64_MAX, "Bearer", {}}},
      {"fraction lifetime", R"({"access_token":"a","refresh_token":"r","expires_in":3600.5})", {}},
      {"float lifetime", R"({"access_token":"a","refresh_token":"r","expires_in":3600.0})", {}},
      {"exponent lifetime", R"({"access_token":"a","refresh_token":"r","expires_in":3.6e3})", {}},
      {"negative lifetime", R"({"access_token":"a","refresh_token":"r","expires_in":-1})", {}},
      {"text lifetime", R"({"access_token":"a","refresh_token":"r","expires_in":"3600"})", {}},
      {"empty access", R"({"access_token":"","refresh_token":"r"})", {}},
      {"no refresh", R"({"access_token":"a"})", {}},
      {"numeric type", R"({"access_token":"a","refresh_token":"r","token_type":1})", {}},
      {"scope array", R"({"access_token":"a","refresh_token":"r","scope":[]})", {}},
      {"not json", "<html>", {}},
      {"array", "[]", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(parse_tokens(c.body), c.tokens);
  }
}

// The header id "h-1" is passed in every case, so a row expecting "b-1" proves that the body wins,
// and a row expecting "h-1" proves the fallback. Codes with a capital, a digit or a space are
// replaced by "server_error".
TEST(TokenAnswer, FailureTakesTheSafeCodeAndTheBodysRequestId) {
  const std::optional<std::string> header = "h-1";
  struct Case {
    const char* label;
    const char* body;
    std::string error;
    std::optional<std::string> id;
  } cases[] = {
      {"grant refused", R"({"error":"invalid_grant","request_id":"b-1"})", "invalid_grant", "b-1"},
      {"capital", R"({"error":"Invalid"})", "server_error", "h-1"},
      {"digit", R"({"error":"e2"})", "server_error", "h-1"},
      {"space", R"({"error":"a b"})", "server_error", "h-1"},
      {"html", "<h1>500</h1>", "server_error", "h-1"},
      {"long id kept as is", R"({"error":"x","request_id":"a/b c"})", "x", "a/b c"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(token_failure(c.body, header), std::make_pair(c.error, c.id));
  }
}

TEST(TokenAnswer, RequestIdHeaderIsVisibleAsciiOnly) {
  EXPECT_EQ(request_id_header("X-Request-Id: r-1 \r\n"), "r-1");
  // The leading tab is trimmed as padding, but the tab inside the value is kept.
  EXPECT_EQ(request_id_header("x-request-id:\tr\t1\r\n"), "r\t1");
  // The two bytes above 126 make the whole value unusable; it is not shortened to "r".
  EXPECT_EQ(request_id_header("x-request-id: r\xc3\xa9\r\n"), std::nullopt);
  EXPECT_EQ(request_id_header("x-request-idx: r\r\n"), std::nullopt);
}

// The values are chosen for the encoder: a space, the colons and slashes of a URL, and a "~" that
// must stay as it is.
const FormPairs kFlowForm = {{"grant_type", "authorization_code"},
                             {"code", "c d"},
                             {"redirect_uri", "http://127.0.0.1:8080/callback"},
                             {"client_id", "nivora-desktop"},
                             {"code_verifier", "v~"}};

// Answers 201 rather than 200 to show that any 2xx status is read for tokens.
TEST(HttpTokenClient, PostsTheEncodedFormAndReadsTokens) {
  HttpServer server([](const std::string&) {
    return http_answer("201 Created", R"({"access_token":"a","refresh_token":"r"})");
  });
  HttpTokenClient client(std::chrono::seconds(5));
  const auto r =
      client.exchange("http://127.0.0.1:" + std::to_string(server.port()) + "/token", kFlowForm);
  // Fatal on purpose, since the next line reads the value, which exists only on success.
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().access_token, "a");
  const auto req = server.requests().at(0);
  EXPECT_EQ(req.rfind("POST /token HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(req.find("content-type: application/x-www-form-urlencoded\r\n"), std::string::npos);
  EXPECT_NE(req.find("accept: application/json\r\n"), std::string::npos);
  // The request body starts after the blank line that ends the head, and 4 is the length of
  // "\r\n\r\n". The order of the pairs must match kFlowForm.
  EXPECT_EQ(req.substr(req.find("\r\n\r\n") + 4),
            "grant_type=authorization_code&code=c%20d&redirect_uri=http%3A%2F%2F127.0.0.1%3A8080"
            "%2Fcallback&client_id=nivora-desktop&code_verifier=v~");
}

// Each status and body the token endpoint may answer, and what the flow makes of it.
TEST(HttpTokenClient, RefusedAnswersBecomeFailedWithTheirRequestId) {
  // One byte past the cap, the smallest body that must be refused.
  const std::string big(kTokenAnswerMaxBytes + 1, 'x');
  // Each answer is a complete HTTP response and error is compared as a whole, so a row without an
  // id also proves that none was made up. The row past the cap still carries "h-2", because
  // headers arrive before the body.
  struct Case {
    const char* label;
    std::string answer;
    OAuthFlowError error;
  } cases[] = {
      {"200 without refresh",
       http_answer("200 OK", R"({"access_token":"a"})", "X-Request-Id: h-1\r\n"),
       OAuthFlowError::failed("server_error", "h-1")},
      {"400 invalid_grant",
       http_answer("400 Bad Request", R"({"error":"invalid_grant","request_id":"b-1"})"),
       OAuthFlowError::failed("invalid_grant", "b-1")},
      {"500 html", http_answer("500 Oops", "<html></html>"),
       OAuthFlowError::failed("server_error")},
      {"302 not followed",
       http_answer("302 Found", "", "Location: http://127.0.0.1:1/elsewhere\r\n"),
       OAuthFlowError::failed("server_error")},
      {"header id with a high byte",
       http_answer("400 Bad Request", "{}", "X-Request-Id: r\xc3\xa9\r\n"),
       OAuthFlowError::failed("server_error")},
      {"answer past the cap", http_answer("200 OK", big, "X-Request-Id: h-2\r\n"),
       OAuthFlowError::failed("server_error", "h-2")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The handler holds a reference to the current row. The server lives only for this iteration,
    // so the row outlives it.
    HttpServer server([&c](const std::string&) { return c.answer; });
    HttpTokenClient client(std::chrono::seconds(5));
    const auto r =
        client.exchange("http://127.0.0.1:" + std::to_string(server.port()) + "/token", kFlowForm);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
    // Exactly one request per exchange: the client neither retries nor follows a redirect back to
    // this server.
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

TEST(HttpTokenClient, SilentOrUnreachableEndpointsAreNetworkFailures) {
  HttpServer silent([](const std::string&) { return std::string(); });
  // The short limit bounds every exchange in this test, including those in the loop below.
  HttpTokenClient client(std::chrono::milliseconds(300));
  const auto slow =
      client.exchange("http://127.0.0.1:" + std::to_string(silent.port()) + "/token", kFlowForm);
  ASSERT_FALSE(slow.ok());
  EXPECT_EQ(slow.error().code, OAuthFlowError::Code::network);
  // Three ways to get no answer: a scheme that is not HTTP, text that is no URL, and a port where
  // no listener is expected. The caller sees the same code for all of them.
  for (const char* url : {"ftp://127.0.0.1/token", "not a url", "http://127.0.0.1:1/token"}) {
    SCOPED_TRACE(url);
    const auto r = client.exchange(url, kFlowForm);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, OAuthFlowError::Code::network);
  }
}

// A proxy that cannot be reached: loopback names must not go through it.
TEST(HttpTokenClient, LocalhostNamesGoStraightTo127001) {
  HttpServer server([](const std::string&) {
    return http_answer("200 OK", R"({"access_token":"a","refresh_token":"r"})");
  });
  ::setenv("http_proxy", "http://127.0.0.1:1", 1);
  HttpTokenClient client(std::chrono::seconds(5));
  const std::string port = std::to_string(server.port());
  // If a host went through the proxy set above, the connection to port 1 would fail and so would
  // the exchange. The check in the loop is non-fatal, so the variable is unset afterwards even
  // when a host fails.
  for (const std::string host : {"localhost", "api.localhost", "127.0.0.1"}) {
    SCOPED_TRACE(host);
    EXPECT_TRUE(client.exchange("http://" + host + ":" + port + "/token", kFlowForm).ok());
  }
  ::unsetenv("http_proxy");
}

// 204 shows that page_ok wants exactly 200, not any 2xx. The 200 row also serves a body, which the
// client refuses to read, so it proves that the aborted transfer does not turn the result into
// false.
TEST(HttpTokenClient, PageOkOnlyFor200) {
  struct Case {
    const char* status;
    bool ok;
  } cases[] = {
      {"200 OK", true}, {"204 No Content", false}, {"301 Moved", false}, {"500 Oops", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    HttpServer server([&c](const std::string&) { return http_answer(c.status, "page"); });
    HttpTokenClient client(std::chrono::seconds(5));
    EXPECT_EQ(client.page_ok("http://127.0.0.1:" + std::to_string(server.port()) + "/desktop/x"),
              c.ok);
  }
}

}  // namespace
}  // namespace oauth
