/*
 * Checks the exact text of what pages.cpp builds: hand-back URLs, raw responses and the inline
 * page. The tests call the functions directly, with no socket or browser. Expected strings are
 * written out in full wherever order and escaping matter, so a change of header, parameter or tag
 * order shows up here.
 */
#include "host/oauth/pages.hpp"

#include <gtest/gtest.h>

namespace oauth {
namespace {

using K = HandBackStatus::Kind;

// Each row gives one input and the whole URL it must produce. The pairs around a limit belong
// together: an id of 128 bytes stays and one of 129 goes, and an error of 65 letters is one over
// the limit of 64.
TEST(HandBack, UrlsFollowTheCharacterRules) {
  const std::string id128(128, 'r');
  struct Case {
    const char* label;
    std::string issuer;
    HandBackStatus status;
    const char* lang;
    const char* theme;
    std::string url;
  } cases[] = {
      {"trailing slashes",
       "https://a.example///",
       {K::Canceled, {}, {}},
       "ar",
       "dark",
       "https://a.example/desktop/sign-in-canceled?lang=ar&theme=dark"},
      {"error and id",
       "https://a.example",
       {K::Failed, "invalid_grant", "r-1"},
       "en",
       "light",
       "https://a.example/desktop/"
       "sign-in-failed?error=invalid_grant&request_id=r-1&lang=en&theme=light"},
      {"capital in error",
       "https://a.example",
       {K::Failed, "Invalid", {}},
       "en",
       "light",
       "https://a.example/desktop/sign-in-failed?error=server_error&lang=en&theme=light"},
      {"digit in error",
       "https://a.example",
       {K::Failed, "e1", {}},
       "en",
       "light",
       "https://a.example/desktop/sign-in-failed?error=server_error&lang=en&theme=light"},
      {"65 letters",
       "https://a.example",
       {K::Failed, std::string(65, 'a'), {}},
       "en",
       "light",
       "https://a.example/desktop/sign-in-failed?error=server_error&lang=en&theme=light"},
      {"128-byte id kept",
       "https://a.example",
       {K::Failed, "x", id128},
       "en",
       "light",
       "https://a.example/desktop/sign-in-failed?error=x&request_id=" + id128 +
           "&lang=en&theme=light"},
      {"129-byte id dropped",
       "https://a.example",
       {K::Failed, "x", id128 + "r"},
       "en",
       "light",
       "https://a.example/desktop/sign-in-failed?error=x&lang=en&theme=light"},
      {"id with slash dropped",
       "https://a.example",
       {K::Failed, "x", "a/b"},
       "en",
       "light",
       "https://a.example/desktop/sign-in-failed?error=x&lang=en&theme=light"},
      {"AR and Dark fall back",
       "https://a.example",
       {K::TimedOut, {}, {}},
       "AR",
       "Dark",
       "https://a.example/desktop/sign-in-timed-out?lang=en&theme=light"},
  };
  for (const auto& c : cases) {
    // Names the failing row in the output, as the rows share one assertion.
    SCOPED_TRACE(c.label);
    EXPECT_EQ(hand_back_url(c.issuer, c.status, c.lang, c.theme), c.url);
  }
}

// Covers the three kinds of dropped byte sequence: a tab, a line break pair and the two-byte
// control C2 85. The CR LF expected after "/y" is the header's own line end.
TEST(HandBack, LocationDropsControlCharacters) {
  const auto r = redirect_response("https://a.example\t/x\n\r/\xc2\x85y");
  EXPECT_NE(r.find("Location: https://a.example/x/y\r\n"), std::string::npos);
  // 25 + 19 + 19 + 25 bytes for the status line and three headers, and 2 for the blank line. Any
  // edit to that response changes the sum.
  EXPECT_EQ(no_content_response().size(), 90u);
}

// "é" is one character but two bytes in UTF-8, so a length of 2 shows that bytes are counted.
TEST(HandBack, PageResponseCountsBytesAndAllowsNoScript) {
  const auto r = page_response("é");
  EXPECT_NE(r.find("Content-Length: 2\r\n"), std::string::npos);
  // Ends with the blank line and the body, which also fixes the policy as the last header.
  EXPECT_NE(r.find("Content-Security-Policy: default-src 'none'; style-src 'unsafe-inline'; "
                   "img-src data:\r\n\r\né"),
            std::string::npos);
}

// The title holds all five characters that need escaping and appears twice, in the title element
// and in the heading. The capitals in the background colour show that hex digits of either case
// pass unchanged.
TEST(InlinePage, EscapesTextsAndKeepsMarkupOut) {
  const auto html = inline_page_html({{"title", "&<>\"'"},
                                      {"body", "<script>alert(1)</script>"},
                                      {"bg", "#ABCDEF"},
                                      {"fg", "#00ff00"}},
                                     "ar");
  EXPECT_EQ(
      html,
      "<!doctype html><html lang=\"ar\" dir=\"rtl\"><head><meta charset=\"utf-8\">"
      "<title>&amp;&lt;&gt;&quot;&#39;</title></head><body style=\"background:#ABCDEF;"
      "color:#00ff00\"><h1>&amp;&lt;&gt;&quot;&#39;</h1><p>&lt;script&gt;alert(1)&lt;/script&gt;"
      "</p></body></html>");
}

// A colour that is not exactly "#" and six hex digits, or one alone, sets no style.
TEST(InlinePage, StyleOnlyWithTwoValidColours) {
  struct Case {
    const char* label;
    nlohmann::json page;
  } cases[] = {
      {"bg alone", {{"bg", "#ffffff"}}},
      {"letter beyond f", {{"bg", "#fffffg"}, {"fg", "#000000"}}},
      {"three digits", {{"bg", "#fff"}, {"fg", "#000000"}}},
      {"style injection", {{"bg", "#fff\" onload=\"x"}, {"fg", "#000000"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // With no mark and no style the heading directly follows a bare body tag, so this one match
    // rules out both.
    EXPECT_NE(inline_page_html(c.page, "en").find("<body><h1>"), std::string::npos);
  }
}

// Rows pair the markSvg value with the SVG text expected inside the image. A default namespace is
// added only where the root has none, and text without an svg tag is still encoded as it is.
TEST(InlinePage, MarkIsAnEncodedDataImage) {
  constexpr const char* kNs = " xmlns=\"http://www.w3.org/2000/svg\"";
  struct Case {
    const char* label;
    nlohmann::json mark;
    std::string svg;  // before encoding; empty for no image
  } cases[] = {
      {"namespace added", "<svg><script>alert(1)</script></svg>",
       std::string("<svg") + kNs + "><script>alert(1)</script></svg>"},
      {"xmlns= kept", "<svg xmlns=\"x\"/>", "<svg xmlns=\"x\"/>"},
      {"bare xmlns kept", "<svg xmlns />", "<svg xmlns />"},
      {"prefixed only gets one", "<svg xmlns:x=\"y\">",
       std::string("<svg") + kNs + " xmlns:x=\"y\">"},
      {"no svg unchanged", "<p>", "<p>"},
      {"empty string", "", ""},
      {"number", 5, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto html = inline_page_html({{"markSvg", c.mark}}, "en");
    // An empty string and a non-string both read as no mark, so no image tag may appear.
    if (c.svg.empty()) {
      EXPECT_EQ(html.find("<img"), std::string::npos);
      continue;
    }
    // The expected text is encoded here by separate code rather than by percent_encode, so a
    // mistake there cannot hide itself.
    std::string encoded;
    for (const unsigned char ch : c.svg) {
      // Room for "%", two hex digits and the terminating null.
      char buf[4];
      if (std::isalnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
        encoded += static_cast<char>(ch);
      } else {
        std::snprintf(buf, sizeof buf, "%%%02X", ch);
        encoded += buf;
      }
    }
    EXPECT_NE(html.find("<img alt=\"\" src=\"data:image/svg+xml," + encoded + "\">"),
              std::string::npos);
    // The first row carries a script element, which must reach the page only as "%3Cscript".
    EXPECT_EQ(html.find("<script"), std::string::npos);
  }
}

// The page asks for Arabic and right-to-left, yet the argument "en" decides. It also fixes the
// output for a page with no texts: empty elements, not an error.
TEST(InlinePage, IgnoresLangAndDirOfThePage) {
  EXPECT_EQ(inline_page_html({{"lang", "ar"}, {"dir", "rtl"}}, "en"),
            "<!doctype html><html lang=\"en\" dir=\"ltr\"><head><meta charset=\"utf-8\"><title>"
            "</title></head><body><h1></h1><p></p></body></html>");
}

}  // namespace
}  // namespace oauth
