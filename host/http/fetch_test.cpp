/*
 * Runs the client end to end through call_fetch, with the same command names and JSON arguments a
 * caller would use. An exchange starts with "fetch", whose answer is the id that the later send,
 * read and cancel commands pass as "rid". Loopback servers play the remote side and, where it
 * matters, record what reached them. The call helper turns each callback answer into a blocking
 * result, so the steps of a test read in order.
 */
#include "host/http/fetch.hpp"

#include <gtest/gtest.h>

#include <future>

#include "host/oauth/loopback_for_tests.hpp"

namespace http {
namespace {

using oauth::testing::http_answer;
using oauth::testing::HttpServer;

struct Reply {
  bool ok = false;
  nlohmann::json value;
};

// The promise sits in a shared_ptr because FetchAnswer is a std::function, which needs a copyable
// callable, and because the answer may arrive on another thread. get() waits without a time limit,
// so a command that never answers hangs the test, and a second answer would make set_value throw.
Reply call(FetchClient& client, const std::string& command, const nlohmann::json& args) {
  auto done = std::make_shared<std::promise<Reply>>();
  auto reply = done->get_future();
  call_fetch(client, command, args, [done](bool ok, nlohmann::json value) {
    done->set_value({ok, std::move(value)});
  });
  return reply.get();
}

// `method` and `url` are written last, so they win over the same keys in `extra`.
nlohmann::json config(const std::string& method, const std::string& url,
                      nlohmann::json extra = nlohmann::json::object()) {
  extra["method"] = method;
  extra["url"] = url;
  return {{"clientConfig", extra}};
}

std::string base_of(const HttpServer& s) { return "http://127.0.0.1:" + std::to_string(s.port()); }

TEST(Fetch, SendsTheRequestUnchangedAndAnswersHeadThenBody) {
  HttpServer server(
      [](const std::string&) { return http_answer("201 Created", "hi", "X-Thing: a b\r\n"); });
  FetchClient client;
  const auto rid =
      call(client, "fetch",
           config("PUT", base_of(server) + "/api?x=1",
                  {{"headers", nlohmann::json::array(
                                   {nlohmann::json::array({"content-type", "application/json"})})},
                   {"data", "{\"a\":1}"},
                   {"maxRedirections", 0}}));
  // The later steps need a real id, so a refused fetch ends the test here and prints its error.
  ASSERT_TRUE(rid.ok) << rid.value;
  const auto head = call(client, "fetch_send", {{"rid", rid.value}});
  ASSERT_TRUE(head.ok) << head.value;
  EXPECT_EQ(head.value["status"], 201);
  EXPECT_EQ(head.value["statusText"], "Created");
  EXPECT_EQ(head.value["rid"], rid.value);
  // dump() without an indent writes no spaces between elements, so the pair can be searched for as
  // text wherever it stands among the headers.
  EXPECT_NE(head.value["headers"].dump().find(R"(["X-Thing","a b"])"), std::string::npos);
  const auto body = call(client, "fetch_read_body", {{"rid", rid.value}});
  ASSERT_TRUE(body.ok);
  // "aGk=" is base64 for the two bytes of "hi". The outer parentheses keep the macro from
  // splitting its argument at the comma inside the braces.
  EXPECT_EQ(body.value, (nlohmann::json{{"base64", "aGk="}}));
  const auto req = server.requests().at(0);
  // rfind with position 0 can match only at the very start, so a result of 0 means the request
  // begins with this line, query included.
  EXPECT_EQ(req.rfind("PUT /api?x=1 HTTP/1.1\r\n", 0), 0u);
  EXPECT_NE(req.find("content-type: application/json\r\n"), std::string::npos);
  // The body starts four bytes after the start of the blank line. Comparing all of it shows that
  // the string went out raw, neither quoted again nor followed by extra bytes.
  EXPECT_EQ(req.substr(req.find("\r\n\r\n") + 4), "{\"a\":1}");
  // Read once: the id is gone.
  EXPECT_FALSE(call(client, "fetch_read_body", {{"rid", rid.value}}).ok);
}

TEST(Fetch, RedirectsComeBackUnfollowed) {
  HttpServer server([](const std::string&) {
    return http_answer("302 Found", "", "Location: http://127.0.0.1:1/elsewhere\r\n");
  });
  FetchClient client;
  const auto rid = call(client, "fetch", config("GET", base_of(server) + "/a"));
  const auto head = call(client, "fetch_send", {{"rid", rid.value}});
  ASSERT_TRUE(head.ok);
  // The 302 itself must be the answer; following Location would have led to port 1 instead.
  EXPECT_EQ(head.value["status"], 302);
  EXPECT_EQ(server.requests().size(), 1u);
}

// Requests refused before anything is sent.
TEST(Fetch, RefusesWhatItMayNotSend) {
  FetchClient client;
  struct Case {
    const char* label;
    nlohmann::json args;
    std::string error;
  } cases[] = {
      {"plain http to a public host", config("GET", "http://example.com/"),
       "cleartext_not_allowed"},
      {"plain http to 172.32.0.1", config("GET", "http://172.32.0.1/"), "cleartext_not_allowed"},
      {"ftp to a private host", config("GET", "ftp://192.168.1.2/"), "url must be http or https"},
      {"header with a line break",
       config(
           "GET", "https://example.com/",
           {{"headers", nlohmann::json::array({nlohmann::json::array({"x", "a\r\nHost: evil"})})}}),
       "headers must be a list of [name, value] without line breaks"},
      {"method with a blank", config("GET /x", "https://example.com/"),
       "method must be an HTTP token"},
      {"redirects asked for", config("GET", "https://example.com/", {{"maxRedirections", 5}}),
       "redirects are not followed: maxRedirections must be 0"},
      {"bytes out of range", config("POST", "https://example.com/", {{"data", {1, 256}}}),
       "data must be null, a string or a list of bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto r = call(client, "fetch", c.args);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.value, c.error);
  }
}

TEST(Fetch, CancelAnswersAWaitingSendAndLargeAnswersFail) {
  HttpServer silent([](const std::string&) { return std::string(); });
  FetchClient client;
  const auto rid = call(client, "fetch", config("GET", base_of(silent) + "/slow"));
  auto done = std::make_shared<std::promise<Reply>>();
  auto head = done->get_future();
  // This goes to call_fetch directly because the call helper would block until the head arrived,
  // and the cancel below would never run.
  call_fetch(client, "fetch_send", {{"rid", rid.value}}, [done](bool ok, nlohmann::json v) {
    done->set_value({ok, std::move(v)});
  });
  EXPECT_TRUE(call(client, "fetch_cancel", {{"rid", rid.value}}).ok);
  const auto r = head.get();
  EXPECT_FALSE(r.ok);
  // The cancel has to answer the send that is still waiting; otherwise head.get() above would not
  // return.
  EXPECT_EQ(r.value, "Request canceled");

  HttpServer big([](const std::string&) { return http_answer("200 OK", std::string(2048, 'x')); });
  // The limits are request bytes, response bytes and open requests, in that order. The 2048-byte
  // body is twice the response limit of 1024.
  FetchClient small({1024, 1024, 4});
  const auto id = call(small, "fetch", config("GET", base_of(big) + "/big"));
  // The body is asked for without a fetch_send before it, and the size error comes back as this
  // command's answer.
  const auto body = call(small, "fetch_read_body", {{"rid", id.value}});
  EXPECT_FALSE(body.ok);
  EXPECT_EQ(body.value, "response too large");
}

}  // namespace
}  // namespace http
