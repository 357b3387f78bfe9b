/*
 * Drives whole flows over a real loopback connection with a faked application and token client.
 * FakeApp records the events and opened links, start turns the answer callback into a future, and
 * call_back plays the browser by connecting to the port found in the link. The hand-off runs on
 * the calling thread, so its events are already recorded when start returns.
 */
#include "host/oauth/flow_command.hpp"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <stdexcept>

#include "host/oauth/loopback_for_tests.hpp"

namespace oauth {
namespace {

using namespace std::chrono_literals;

class TokensClient final : public TokenClient {
 public:
  FlowResult exchange(const std::string&, const FormPairs&) override {
    return OAuthTokens{"a", "r", {}, {}, "Bearer", {}};
  }
  bool page_ok(const std::string&) override { return true; }
};

// Throws on the flow's own thread, where nothing but the handler around run_flow stands between it
// and the end of the program.
class ThrowingClient final : public TokenClient {
 public:
  FlowResult exchange(const std::string&, const FormPairs&) override {
    throw std::runtime_error("the exchange broke");
  }
  bool page_ok(const std::string&) override { return false; }
};

// The application as a flow sees it: events are recorded, the opener may fail.
struct FakeApp {
  bool opener_works = true;
  bool client_throws = false;
  std::mutex mu;
  std::vector<nlohmann::json> events;  // guarded by mu
  std::vector<std::string> opened;     // guarded by mu

  // Throws when no event is recorded, so call it only after a start that got as far as the
  // hand-off.
  std::string first_link() {
    std::scoped_lock lock(mu);
    return events.at(0)["url"];
  }

  // The callbacks point back to this object, which must stay in place while start_flow runs; the
  // flow's thread keeps none of them.
  FlowHost host() {
    return {[this](const std::string& name, const nlohmann::json& payload) {
              std::scoped_lock lock(mu);
              EXPECT_EQ(name, "oauth:link");
              events.push_back(payload);
            },
            [this](const std::string& url) -> common::Result<void, std::string> {
              std::scoped_lock lock(mu);
              opened.push_back(url);
              if (!opener_works) return common::err(std::string("no browser"));
              return {};
            },
            [this](std::chrono::milliseconds) -> std::unique_ptr<TokenClient> {
              // Decided when start_flow asks for the client, so the flag must be set before start.
              if (client_throws) return std::make_unique<ThrowingClient>();
              return std::make_unique<TokensClient>();
            }};
  }
};

OAuthFlowRequest request(std::string state) {
  OAuthFlowRequest r;
  // This URL already has a query, so the redirect URI must be joined to it with '&'.
  r.authorize_url = "https://a.example/authorize?ui_locales=en&theme=light";
  r.token_url = "https://a.example/token";
  r.issuer = "https://a.example";
  r.state = std::move(state);
  r.lang = "en";
  r.theme = "light";
  return r;
}

// Used in place of loop_settings. Fields not set here keep their defaults.
LoopSettings quick() {
  LoopSettings s;
  s.accept_poll = 5ms;
  s.flow_timeout = 60s;
  return s;
}

std::future<FlowResult> start(FakeApp& app, const OAuthFlowRequest& req) {
  // std::function needs a copyable callable and a promise can only be moved, so the promise is
  // shared. A second answer would make set_value throw.
  auto done = std::make_shared<std::promise<FlowResult>>();
  auto result = done->get_future();
  start_flow(app.host(), req, quick(), [done](const FlowResult& r) { done->set_value(r); });
  return result;
}

std::uint16_t port_of(const std::string& link) {
  const std::string key = "127.0.0.1%3A";
  const auto at = link.find(key) + key.size();
  return static_cast<std::uint16_t>(std::stoi(link.substr(at)));
}

// The browser coming back to the link's listener with a code and `state`.
Fd call_back(const std::string& link, const std::string& state) {
  Fd browser = testing::connect_to(port_of(link));
  testing::send_text(browser, "GET /callback?code=c&state=" + state + " HTTP/1.1\r\n\r\n");
  return browser;
}

TEST(FlowCommand, RefusedUrlsLeaveNoEventNoBrowser) {
  FakeApp app;
  auto bad = request("s");
  bad.token_url = "http://a.example/token";
  // The refusal is answered inside start_flow, before any thread exists, so get returns at once.
  const auto r = start(app, bad).get();
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error(), OAuthFlowError::failed("invalid_request"));
  EXPECT_TRUE(app.events.empty());
  EXPECT_TRUE(app.opened.empty());
}

TEST(FlowCommand, OpenerFailureSendsTheLinkAgainAndTheFlowGoesOn) {
  FakeApp app;
  app.opener_works = false;
  auto result = start(app, request("s1"));
  std::string link;
  {
    std::scoped_lock lock(app.mu);
    // The first event announces the link; the second repeats it because the opener failed.
    ASSERT_EQ(app.events.size(), 2u);
    link = app.events[0]["url"];
    EXPECT_EQ(app.events[0], (nlohmann::json{{"state", "s1"}, {"url", link}}));
    EXPECT_EQ(app.events[1], (nlohmann::json{{"state", "s1"}, {"url", link}, {"launched", false}}));
  }
  // A backward search from position 0 can match only at the very start, so this is a prefix test
  // that leaves out the varying port.
  EXPECT_EQ(link.rfind("https://a.example/"
                       "authorize?ui_locales=en&theme=light&redirect_uri=http%3A%2F%2F127.0.0.1%3A",
                       0),
            0u);
  // The person opens the link by hand; the browser comes back.
  const Fd browser = call_back(link, "s1");
  EXPECT_NE(testing::read_all(browser).find("/desktop/signed-in"), std::string::npos);
  EXPECT_TRUE(result.get().ok());
}

TEST(FlowCommand, ANewFlowCancelsTheOldAndCancelReachesTheNew) {
  FakeApp app;
  auto first = start(app, request("one"));
  auto second = start(app, request("two"));
  // The first answer comes after that flow's stop_waiting, so the cancel below shows whether that
  // call left the second flow's flag alone.
  const auto r1 = first.get();
  ASSERT_FALSE(r1.ok());
  EXPECT_EQ(r1.error(), OAuthFlowError::canceled());
  // The first flow's end left the second in the slot.
  oauth_cancel();
  const auto r2 = second.get();
  ASSERT_FALSE(r2.ok());
  EXPECT_EQ(r2.error(), OAuthFlowError::canceled());
  oauth_cancel();  // nothing waits: a no-op
}

TEST(FlowCommand, AFailedRunAnswersNetworkInsteadOfEndingTheProgram) {
  FakeApp app;
  app.client_throws = true;
  auto result = start(app, request("s1"));
  const Fd browser = call_back(app.first_link(), "s1");
  const auto r = result.get();
  ASSERT_FALSE(r.ok());
  // The exception's own text is carried into the network error.
  EXPECT_EQ(r.error(), OAuthFlowError::network("the exchange broke"));
}

}  // namespace
}  // namespace oauth
