#include "host/oauth/flow_urls.hpp"

#include <gtest/gtest.h>

#include "host/oauth/web_url.hpp"

namespace oauth {
namespace {

// Expected forms are what a web browser's URL parser gives for the same text.
TEST(WebUrl, SerialisesAsBrowsersDo) {
  struct Case {
    const char* input;
    const char* href;
    const char* origin;
  } cases[] = {
      {"HTTPS://Auth.Example.COM:443/authorize?client_id=a&state=s",
       "https://auth.example.com/authorize?client_id=a&state=s", "https://auth.example.com"},
      {"https://auth.example.com", "https://auth.example.com/", "https://auth.example.com"},
      {"https://auth.example.com/a b?q=x y&z=\"<>'`#frag ment",
       "https://auth.example.com/a%20b?q=x%20y&z=%22%3C%3E%27`#frag%20ment",
       "https://auth.example.com"},
      {"http://localhost:8080/authorize?", "http://localhost:8080/authorize?",
       "http://localhost:8080"},
      {"https://auth.example.com/a/./b/../c/%2e%2E/d", "https://auth.example.com/a/d",
       "https://auth.example.com"},
      {"https://b\xc3\xbc"
       "cher.example/authorize",
       "https://xn--bcher-kva.example/authorize", "https://xn--bcher-kva.example"},
      {"https://xn--bcher-kva.example/x", "https://xn--bcher-kva.example/x",
       "https://xn--bcher-kva.example"},
      {"https://user:p@ss@auth.example.com/x", "https://user:p%40ss@auth.example.com/x",
       "https://auth.example.com"},
      {"http://127.1/x", "http://127.0.0.1/x", "http://127.0.0.1"},
      {"http://0x7f.0.0.1/", "http://127.0.0.1/", "http://127.0.0.1"},
      {"http://[0:0:0:0:0:0:0:1]:80/cb", "http://[::1]/cb", "http://[::1]"},
      {"http://[fd00:0:0:1::]/", "http://[fd00:0:0:1::]/", "http://[fd00:0:0:1::]"},
      {"https://auth.example.com/\xc3\xa9?\xc3\xa9=\xc3\xa9#\xc3\xa9",
       "https://auth.example.com/%C3%A9?%C3%A9=%C3%A9#%C3%A9", "https://auth.example.com"},
      {"  https://auth.example.com/x  ", "https://auth.example.com/x", "https://auth.example.com"},
      {"https:auth.example.com/x", "https://auth.example.com/x", "https://auth.example.com"},
      {"https://auth.example.com/{}|^", "https://auth.example.com/%7B%7D|^",
       "https://auth.example.com"},
      {"https://AUTH.example.com./x", "https://auth.example.com./x", "https://auth.example.com."},
      {"http://[::ffff:127.0.0.1]/", "http://[::ffff:7f00:1]/", "http://[::ffff:7f00:1]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    const auto url = parse_web_url(c.input);
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->href(), c.href);
    EXPECT_EQ(url->origin(), c.origin);
  }
}

// Texts that parsers read differently, and texts that are no http(s) URL.
TEST(WebUrl, RefusesWhatParsersReadDifferently) {
  for (const char* input :
       {"https://a.example\\@evil.example/", "https://a.exa\tmple/", "https://a.example/\nx",
        "https://a.example/\r", "mailto:a@example.com", "file:///etc/passwd", "", "https://",
        "https://a.example:99999/", "https://a.example:8x/", "http://[::1/", "http://1.2.3.256/",
        "https://a b.example/", "https://a%2fb.example/"}) {
    SCOPED_TRACE(input);
    EXPECT_FALSE(parse_web_url(input).has_value());
  }
}

TEST(FlowUrls, PlainHttpOnlyToLocalHosts) {
  EXPECT_TRUE(flow_url_allowed("https://auth.example.com/x"));
  EXPECT_TRUE(flow_url_allowed("http://localhost:8080/x"));
  EXPECT_TRUE(flow_url_allowed("http://192.168.1.20/x"));
  EXPECT_FALSE(flow_url_allowed("http://auth.example.com/x"));
  EXPECT_FALSE(flow_url_allowed("http://172.32.0.1/x"));
}

OAuthFlowRequest request(std::string authorize, std::string token, std::string issuer) {
  OAuthFlowRequest r;
  r.authorize_url = std::move(authorize);
  r.token_url = std::move(token);
  r.issuer = std::move(issuer);
  return r;
}

TEST(FlowUrls, AllThreeShareOneOrigin) {
  struct Case {
    const char* label;
    OAuthFlowRequest req;
    bool ok;
  } cases[] = {
      {"same host, written out port",
       request("https://AUTH.example.com:443/authorize", "https://auth.example.com/token",
               "https://auth.example.com/app"),
       true},
      {"token on another host",
       request("https://auth.example.com/a", "https://api.example.com/token",
               "https://auth.example.com"),
       false},
      {"token on another port",
       request("https://auth.example.com/a", "https://auth.example.com:8443/token",
               "https://auth.example.com"),
       false},
      {"http token", request("https://a.example/a", "http://a.example/token", "https://a.example"),
       false},
      {"mailto issuer", request("https://a.example/a", "https://a.example/t", "mailto:x@a.example"),
       false},
      {"empty authorize", request("", "https://a.example/t", "https://a.example"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(!check_flow_urls(c.req).has_value(), c.ok);
  }
}

TEST(FlowUrls, CompletesTheAuthorizeUrl) {
  const std::string uri = "http://127.0.0.1:49152/callback";
  const std::string enc = "redirect_uri=http%3A%2F%2F127.0.0.1%3A49152%2Fcallback";
  struct Case {
    const char* label;
    std::string url;
    const char* lang;
    const char* theme;
    std::string link;
  } cases[] = {
      {"what the web sends", "https://a.example/authorize?ui_locales=en&theme=dark", "en", "dark",
       "https://a.example/authorize?ui_locales=en&theme=dark&" + enc},
      {"no query", "https://a.example/authorize", "ar", "light",
       "https://a.example/authorize?" + enc + "&ui_locales=ar&theme=light"},
      {"other language, capital theme", "https://a.example/a", "fr", "Dark",
       "https://a.example/a?" + enc + "&ui_locales=en&theme=light"},
      {"key in capitals still appended", "https://a.example/a?UI_LOCALES=fr&theme", "ar", "dark",
       "https://a.example/a?UI_LOCALES=fr&theme&" + enc + "&ui_locales=ar"},
      {"redirect twice", "https://a.example/a?redirect_uri=x&ui_locales=en&theme=light", "en",
       "light", "https://a.example/a?redirect_uri=x&ui_locales=en&theme=light&" + enc},
      {"ends with ?", "https://a.example/a?", "en", "light",
       "https://a.example/a?&" + enc + "&ui_locales=en&theme=light"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto full = full_authorize_url(c.url, uri, c.lang, c.theme);
    EXPECT_EQ(full, c.link);
    const auto link = normalised_authorize_url(full, c.url);
    ASSERT_TRUE(link.ok());
    EXPECT_EQ(link.value(), c.link);
  }
}

TEST(FlowUrls, NormalFormLowersHostDropsPortAndEncodesQuery) {
  const auto link = normalised_authorize_url("HTTPS://A.Example:443/authorize?q=a b&x=1",
                                             "HTTPS://A.Example:443/authorize?q=a b");
  ASSERT_TRUE(link.ok());
  EXPECT_EQ(link.value(), "https://a.example/authorize?q=a%20b&x=1");
  EXPECT_FALSE(normalised_authorize_url("https://b.example/x", "https://a.example/x").ok());
}

}  // namespace
}  // namespace oauth
