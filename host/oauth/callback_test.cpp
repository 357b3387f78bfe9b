/*
 * Runs request texts through parse_callback and compares the whole optional result, so a parameter
 * that should be missing is checked along with those that should be there. The table covers
 * refused requests, repeated and empty pieces, escapes and line endings.
 */
#include "host/oauth/callback.hpp"

#include <gtest/gtest.h>

namespace oauth {
namespace {

using P = std::optional<CallbackParams>;

// What a browser, a favicon fetch or a stranger on the port may send.
TEST(Callback, ParsesOnlyGetCallbacksWithACodeOrError) {
  struct Case {
    const char* label;
    std::string request;
    // Unset means the request must be refused. Otherwise the members stand in the order code,
    // state, error, request_id.
    P expected;
  } cases[] = {
      {"code and state", "GET /callback?code=c&state=s HTTP/1.1\r\n\r\n",
       CallbackParams{"c", "s", {}, {}}},
      {"favicon", "GET /favicon.ico HTTP/1.1\r\n\r\n", std::nullopt},
      {"post", "POST /callback?code=c HTTP/1.1\r\n\r\n", std::nullopt},
      {"lower-case method", "get /callback?code=c HTTP/1.1\r\n", std::nullopt},
      {"trailing slash", "GET /callback/?code=c HTTP/1.1\r\n", std::nullopt},
      {"absolute target", "GET http://127.0.0.1/callback?code=c HTTP/1.1\r\n", std::nullopt},
      {"state only", "GET /callback?state=s HTTP/1.1\r\n", std::nullopt},
      {"no target", "GET\r\n", std::nullopt},
      {"empty", "", std::nullopt},
      {"code without =", "GET /callback?code&state=s HTTP/1.1\r\n",
       CallbackParams{"", "s", {}, {}}},
      {"empty pieces, last wins", "GET /callback?&&code=a&&code=b& HTTP/1.1\r\n",
       CallbackParams{"b", {}, {}, {}}},
      {"capital key ignored", "GET /callback?Code=c HTTP/1.1\r\n", std::nullopt},
      {"plus and escapes", "GET /callback?code=a+b%2Bc%zz%4 HTTP/1.1\r\n",
       CallbackParams{"a b+c%zz%4", {}, {}, {}}},
      {"non-UTF-8 escape left undecoded", "GET /callback?code=a+%FF HTTP/1.1\r\n",
       CallbackParams{"a %FF", {}, {}, {}}},
      {"tabs and bare LF",
       "\t GET\t\t/callback?error=access_denied&request_id=r  HTTP/1.1\nHost: x\n",
       CallbackParams{{}, {}, "access_denied", "r"}},
      {"no line end", "GET /callback?code=c", CallbackParams{"c", {}, {}, {}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // An empty value and a missing one differ in this comparison: "code" without '=' must give an
    // empty string, not an unset member.
    EXPECT_EQ(parse_callback(c.request), c.expected);
  }
}

}  // namespace
}  // namespace oauth
