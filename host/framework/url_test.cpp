/*
 * Checks URL parsing and the two decisions built on it: how an origin is written and whether a
 * page belongs to the app. Two tables feed URLs through the parser, directly or by way of the page
 * check, and name the failing row in the trace. A last test covers text the parser must refuse.
 */
#include "host/framework/url.hpp"

#include <gtest/gtest.h>

namespace {

// Default ports drop out of the origin; hosts and schemes compare lower case.
TEST(Url, OriginSerialisesSchemeHostAndNonDefaultPort) {
  struct Case {
    const char* label;
    const char* url;
    const char* origin;
  } cases[] = {
      {"https default port", "https://Example.COM:443/a?b#c", "https://example.com"},
      {"http other port", "http://localhost:8080/x", "http://localhost:8080"},
      {"custom scheme", "nivora-app://localhost/index.html?win=main", "nivora-app://localhost"},
      {"mailto is opaque", "mailto:someone@example.com", "null"},
      {"file without host", "file:///etc/passwd", "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto url = framework::parse_url(c.url);
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->origin(), c.origin);
  }
}

// Only these pages may call the host.
TEST(Url, AppPagesAreTheSchemeOnLocalhostWithoutPort) {
  // Each refused row but the last two breaks one condition: port, host or scheme. The empty string
  // fails earlier, in the parser.
  struct Case {
    const char* label;
    const char* uri;
    bool app;
  } cases[] = {
      {"main page", "nivora-app://localhost/index.html?win=main", true},
      {"with a port", "nivora-app://localhost:1/index.html", false},
      {"other host", "nivora-app://example.com/index.html", false},
      {"web page", "https://localhost/index.html", false},
      {"blank", "about:blank", false},
      {"before the first load", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(framework::is_app_page(c.uri, "nivora-app"), c.app);
  }
}

// Both inputs lack a scheme, so there is nothing to resolve them against.
TEST(Url, RefusesTextThatIsNotAnAbsoluteUrl) {
  EXPECT_FALSE(framework::parse_url("index.html").has_value());
  EXPECT_FALSE(framework::parse_url("").has_value());
}

}  // namespace
