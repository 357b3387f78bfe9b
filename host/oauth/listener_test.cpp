#include "host/oauth/listener.hpp"

#include <gtest/gtest.h>

#include <future>

#include "host/oauth/loopback_for_tests.hpp"
#include "host/oauth/pages.hpp"

namespace oauth {
namespace {

using namespace std::chrono_literals;
using testing::connect_to;
using testing::read_all;
using testing::send_text;

class FakeTokenClient final : public TokenClient {
 public:
  explicit FakeTokenClient(FlowResult result, bool page = true)
      : result_(std::move(result)), page_(page) {}
  FlowResult exchange(const std::string& url, const FormPairs& form) override {
    std::scoped_lock lock(mu_);
    exchanges.push_back({url, form});
    return result_;
  }
  bool page_ok(const std::string&) override { return page_; }
  std::vector<std::pair<std::string, FormPairs>> exchanges;  // read after the flow

 private:
  std::mutex mu_;
  FlowResult result_;
  bool page_;
};

const OAuthTokens kTokens{"a", "r", {}, {}, "Bearer", {}};

OAuthFlowRequest flow_request() {
  OAuthFlowRequest r;
  r.token_url = "https://a.example/token";
  r.client_id = "nivora-desktop";
  r.code_verifier = "ver";
  r.state = "st";
  r.issuer = "https://a.example/";
  r.lang = "en";
  r.theme = "dark";
  return r;
}

LoopSettings settings(std::chrono::milliseconds flow, std::chrono::milliseconds grace = 0ms) {
  LoopSettings s;
  s.flow_timeout = flow;
  s.late_grace = grace;
  s.accept_poll = 5ms;
  s.read_timeout = 60s;
  return s;
}

// One flow on its own thread, as the command runs it.
struct Flow {
  std::uint16_t port = 0;
  std::string redirect_uri;
  CancelFlag cancel = make_cancel_flag();
  std::future<FlowResult> result;

  Flow(TokenClient& client, LoopSettings s, const OAuthFlowRequest& req = flow_request()) {
    auto bound = bind();
    port = bound.value().port;
    redirect_uri = bound.value().redirect_uri;
    result = std::async(std::launch::async,
                        [l = std::move(bound).value(), &client, s, req, c = cancel]() mutable {
                          return run_flow(std::move(l), req, client, c, s);
                        });
  }
  std::string ask(const std::string& request) const {
    const Fd s = connect_to(port);
    send_text(s, request);
    return read_all(s);
  }
};

std::string get(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: x\r\n\r\n";
}

bool refused(std::uint16_t port) { return !connect_to(port); }

TEST(RunFlow, OtherRequestsGetNoContentAndTheCallbackTradesItsCode) {
  FakeTokenClient client(kTokens);
  Flow flow(client, settings(60s));
  EXPECT_EQ(flow.ask(get("/favicon.ico")), no_content_response());
  EXPECT_EQ(flow.ask("POST /callback?code=c&state=st HTTP/1.1\r\n\r\n"), no_content_response());
  EXPECT_EQ(flow.ask(get("/callback?state=st")), no_content_response());
  const auto answer = flow.ask(get("/callback?code=c%2B1&state=st"));
  EXPECT_EQ(answer, redirect_response("https://a.example/desktop/signed-in?lang=en&theme=dark"));
  const auto result = flow.result.get();
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(result.value(), kTokens);
  ASSERT_EQ(client.exchanges.size(), 1u);
  EXPECT_EQ(client.exchanges[0].first, "https://a.example/token");
  const FormPairs form = {{"grant_type", "authorization_code"},
                          {"code", "c+1"},
                          {"redirect_uri", flow.redirect_uri},
                          {"client_id", "nivora-desktop"},
                          {"code_verifier", "ver"}};
  EXPECT_EQ(client.exchanges[0].second, form);
  EXPECT_TRUE(refused(flow.port));
}

// A stranger cannot end the flow: a wrong or missing state is answered and ignored.
TEST(RunFlow, WrongStateWaitsOnForTheRightOne) {
  FakeTokenClient client(kTokens);
  Flow flow(client, settings(60s));
  for (const char* target :
       {"/callback?code=c&state=ST", "/callback?code=c", "/callback?error=access_denied&state=x"}) {
    SCOPED_TRACE(target);
    EXPECT_EQ(flow.ask(get(target)), no_content_response());
  }
  EXPECT_NE(flow.ask(get("/callback?code=c&state=st")).find("signed-in"), std::string::npos);
  EXPECT_TRUE(flow.result.get().ok());
  EXPECT_EQ(client.exchanges.size(), 1u);
}

// The flow's deadline comes long before the silent client's read timeout, so a
// listener that read one connection at a time would end "timedOut".
TEST(RunFlow, SilentClientsDoNotHoldThePort) {
  FakeTokenClient client(kTokens);
  Flow flow(client, settings(30s));
  std::vector<Fd> silent;
  for (int i = 0; i < 3; ++i) silent.push_back(connect_to(flow.port));
  const Fd half = connect_to(flow.port);
  send_text(half, "GET /callback?code=x&st");
  const Fd junk = connect_to(flow.port);
  send_text(junk, std::string(10'000, '\xff'));
  EXPECT_EQ(read_all(junk), no_content_response());
  EXPECT_NE(flow.ask(get("/callback?code=c&state=st")).find("signed-in"), std::string::npos);
  EXPECT_TRUE(flow.result.get().ok());
}

TEST(RunFlow, LongRequestIsReadFromItsFirstBytes) {
  FakeTokenClient client(kTokens);
  Flow flow(client, settings(60s));
  const std::string target = "/callback?code=c&state=st&pad=" + std::string(10'000, 'a');
  EXPECT_NE(flow.ask("GET " + target + " HTTP/1.1\r\n\r\n").find("signed-in"), std::string::npos);
  EXPECT_TRUE(flow.result.get().ok());
}

// How the flow ends for each answer of the provider and the token endpoint.
TEST(RunFlow, EndsByTheProviderAndTheExchange) {
  struct Case {
    const char* label;
    std::string target;
    FlowResult exchange;
    bool page;
    std::string answer_part;
    FlowResult result;
    std::size_t exchanges;
  } cases[] = {
      {"access denied", "/callback?error=access_denied&code=c&state=st", kTokens, true,
       "/desktop/sign-in-canceled?lang=en", OAuthFlowError::canceled(), 0},
      {"provider error wins over code", "/callback?error=server_busy&request_id=r1&code=c&state=st",
       kTokens, true, "sign-in-failed?error=server_busy&request_id=r1&",
       OAuthFlowError::failed("server_busy", "r1"), 0},
      {"exchange refused", "/callback?code=c&state=st",
       OAuthFlowError::failed("invalid_grant", "q"), true,
       "sign-in-failed?error=invalid_grant&request_id=q&",
       OAuthFlowError::failed("invalid_grant", "q"), 1},
      {"endpoint unreachable", "/callback?code=c&state=st", OAuthFlowError::network("down"), true,
       "sign-in-failed?error=temporarily_unavailable&lang", OAuthFlowError::network("down"), 1},
      {"hand-back page unreachable", "/callback?code=c&state=st", kTokens, false,
       "HTTP/1.1 200 OK\r\n", kTokens, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    FakeTokenClient client(c.exchange, c.page);
    Flow flow(client, settings(60s, 60s));
    EXPECT_NE(flow.ask(get(c.target)).find(c.answer_part), std::string::npos);
    const auto result = flow.result.get();
    EXPECT_EQ(result.ok(), c.result.ok());
    if (!result.ok() && !c.result.ok()) {
      EXPECT_EQ(result.error(), c.result.error());
    }
    EXPECT_EQ(client.exchanges.size(), c.exchanges);
    EXPECT_TRUE(refused(flow.port));  // no grace period after these ends
  }
}

TEST(RunFlow, CancelEndsTheWaitAndLateCallbacksSeeTheCanceledPage) {
  FakeTokenClient client(kTokens);
  Flow flow(client, settings(60s, 60s));
  flow.cancel->exchange(true);
  const auto result = flow.result.get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), OAuthFlowError::canceled());
  EXPECT_EQ(flow.ask(get("/callback?code=c&state=st")),
            redirect_response("https://a.example/desktop/sign-in-canceled?lang=en&theme=dark"));
  EXPECT_TRUE(client.exchanges.empty());
}

TEST(RunFlow, DeadlineZeroThenLateCallbacksUntilTheGraceEnds) {
  FakeTokenClient client(kTokens);
  Flow flow(client, settings(0ms, 300ms));
  const auto result = flow.result.get();
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), OAuthFlowError::timed_out());
  const std::string timed_out =
      redirect_response("https://a.example/desktop/sign-in-timed-out?lang=en&theme=dark");
  EXPECT_EQ(flow.ask(get("/callback?error=x&state=wrong")), timed_out);
  EXPECT_EQ(flow.ask(get("/other")), no_content_response());
  while (!refused(flow.port)) std::this_thread::sleep_for(20ms);
  EXPECT_TRUE(client.exchanges.empty());
}

// A request still being read at the deadline goes to the grace thread, which answers it.
TEST(RunFlow, RequestCutByTheDeadlineIsAnsweredInTheGrace) {
  FakeTokenClient client(kTokens);
  auto bound = bind();
  const auto port = bound.value().port;
  const Fd pending = connect_to(port);
  send_text(pending, "GET /callback?code=c&state=st HTTP/1.1\r\n");
  const auto result = run_flow(std::move(bound).value(), flow_request(), client, make_cancel_flag(),
                               settings(100ms, 60s));
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error(), OAuthFlowError::timed_out());
  send_text(pending, "\r\n");
  EXPECT_EQ(read_all(pending),
            redirect_response("https://a.example/desktop/sign-in-timed-out?lang=en&theme=dark"));
}

}  // namespace
}  // namespace oauth
