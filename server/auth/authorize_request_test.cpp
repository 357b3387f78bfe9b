// Which loopback redirects a browser sign-in may return to.
#include <gtest/gtest.h>

#include "server/auth/authorize_request.hpp"

namespace server::auth {
namespace {

TEST(LoopbackRedirect, AllowsOnlyTheAppsListenerShape) {
  struct Case {
    const char* uri;
    bool allowed;
  };
  // The trap rows: look-alike hosts, schemes, ports and paths.
  const Case cases[] = {
      {"http://127.0.0.1:49152/callback", true},
      {"http://127.0.0.1:1/callback", true},
      {"http://127.0.0.1:65535/callback", true},
      {"http://127.0.0.1:65536/callback", false},
      {"http://127.0.0.1:0/callback", false},
      {"http://127.0.0.1:080/callback", false},
      {"http://127.0.0.1/callback", false},
      {"http://localhost:49152/callback", false},
      {"http://127.0.0.2:49152/callback", false},
      {"http://evil.example:49152/callback", false},
      {"https://127.0.0.1:49152/callback", false},
      {"http://127.0.0.1:49152/callback/", false},
      {"http://127.0.0.1:49152/other", false},
      {"http://127.0.0.1:49152/callback?x=1", false},
      {"http://127.0.0.1:49152/callback#f", false},
      {"http://user@127.0.0.1:49152/callback", false},
      {"http://127.0.0.1:49152@evil.example/callback", false},
      {"http://127.0.0.1:+4915/callback", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.uri);
    EXPECT_EQ(loopback_redirect_allowed(c.uri), c.allowed);
  }
}

}  // namespace
}  // namespace server::auth
