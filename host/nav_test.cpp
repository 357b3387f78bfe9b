/*
 * Checks which URLs a web view may load, which go to the system and which are dropped, and the
 * exact text of the desktop descriptor script. The guard tests pass in a RecordingOpener and
 * compare its whole list at the end, so a link that should have been held back shows up as an
 * extra entry. The verdict and script tests run tables of labelled cases.
 */
#include "host/nav.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps the URLs in call order and reports success for each without opening anything, so the
// failure path of open_external is not exercised here.
class RecordingOpener : public framework::Opener {
 public:
  std::vector<std::string> opened;
  framework::Result<void, std::string> open_url(const std::string& url) override {
    opened.push_back(url);
    return {};
  }
};

// The asset origin loads; web and mail links leave; everything else stays out.
TEST(Nav, NavigationVerdictByUrl) {
  using V = nav::Verdict;
  struct Case {
    const char* label;
    const char* url;
    V verdict;
  } cases[] = {
      {"asset page", "nivora-app://localhost/index.html?win=main#x", V::allow},
      {"asset root", "nivora-app://localhost/", V::allow},
      {"asset with a port", "nivora-app://localhost:8080/index.html", V::deny},
      {"asset on another host", "nivora-app://evil/index.html", V::deny},
      {"https", "https://example.com/a", V::open_externally},
      {"http on loopback", "http://localhost:1420/", V::open_externally},
      {"mailto", "mailto:a@example.com", V::open_externally},
      {"file", "file:///etc/passwd", V::deny},
      {"other app scheme", "zoommtg://join?x=1", V::deny},
      {"data", "data:text/html,hi", V::deny},
      {"javascript", "javascript:alert(1)", V::deny},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto url = framework::parse_url(c.url);
    // Guards the dereference below. A failure leaves the whole test, so the cases after it do not
    // run.
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(nav::navigation(*url), c.verdict);
  }
}

TEST(Nav, GuardHandsExternalLinksToTheOpenerAndRefusesThem) {
  RecordingOpener opener;
  EXPECT_TRUE(nav::navigation_guard("nivora-app://localhost/index.html", opener));
  EXPECT_FALSE(nav::navigation_guard("https://example.com/", opener));
  EXPECT_FALSE(nav::navigation_guard("file:///tmp/x", opener));
  EXPECT_FALSE(nav::navigation_guard("not a url", opener));
  // Four URLs went in and one came out: the asset page loaded, while the file link and the text
  // that is no URL were refused without a call to the opener.
  EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.com/"}));
}

TEST(Nav, NewWindowOpensWebLinksExternallyAndNeverAppUrls) {
  RecordingOpener opener;
  nav::new_window_guard("https://example.com/doc", opener);
  nav::new_window_guard("nivora-app://localhost/index.html?win=main", opener);
  nav::new_window_guard("file:///etc/passwd", opener);
  // Neither the file link nor the app page adds an entry, since only the verdict open_externally
  // leads to the opener.
  EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.com/doc"}));
}

// A followed or new-window mail link reaches the mail program with a subject
// and a body at most: "attach" would mail a local file.
TEST(Nav, GuardsHandOnMailLinksWithOnlySubjectAndBody) {
  RecordingOpener opener;
  EXPECT_FALSE(nav::navigation_guard("mailto:a@example.com?subject=Hi&body=There", opener));
  EXPECT_FALSE(nav::navigation_guard("mailto:a@example.com?attach=/etc/passwd", opener));
  // The key is folded to lower case before it is compared, so Attach is caught like attach. The
  // escaped path plays no part, because the key alone decides.
  nav::new_window_guard("mailto:a@example.com?Attach=%2Fetc%2Fpasswd", opener);
  nav::new_window_guard("mailto:a@example.com?bcc=b@example.com", opener);
  EXPECT_EQ(opener.opened,
            (std::vector<std::string>{"mailto:a@example.com?subject=Hi&body=There"}));
}

TEST(Nav, AppOriginsHoldOnlyTheAssetOrigin) {
  EXPECT_EQ(nav::app_origins(), (std::vector<std::string>{"nivora-app://localhost"}));
}

TEST(DesktopOs, ScriptDefinesAFrozenHiddenDescriptor) {
  // Spells out the wrapper again instead of taking it from the code under test, so a change to the
  // global's name or its property flags fails here.
  const auto frozen = [](const std::string& members) {
    return "Object.defineProperty(globalThis,\"__NIVORA_DESKTOP__\",{value:Object.freeze({" +
           members + "}),writable:false,enumerable:false,configurable:false});";
  };
  struct Case {
    const char* label;
    std::optional<std::string> os;
    std::optional<std::string> locale;
    std::optional<std::string> window;
    bool inspectable;
    // Unset means that no script is made at all, which is not the same as a script defining an
    // empty object.
    std::optional<std::string> script;
  } cases[] = {
      {"nothing to say", std::nullopt, std::nullopt, std::nullopt, false, std::nullopt},
      {"linux with a locale", "linux", "ar_EG.UTF-8", std::nullopt, false,
       frozen(R"(os:"linux",locale:"ar_EG.UTF-8")")},
      {"locale alone", std::nullopt, "en_US", std::nullopt, false, frozen(R"(locale:"en_US")")},
      {"linux", "linux", std::nullopt, std::nullopt, false, frozen(R"(os:"linux")")},
      {"a window's own label", "linux", std::nullopt, "task-e2e", false,
       frozen(R"(os:"linux",label:"task-e2e")")},
      {"all in order", "macos", "ar", "main", true,
       frozen(R"(os:"macos",locale:"ar",label:"main",inspectable:true)")},
      {"values are JSON-escaped", "a\"b", std::nullopt, R"~(x");alert(1)//)~", false,
       frozen(R"~(os:"a\"b",label:"x\");alert(1)//")~")},
      {"bytes that are not UTF-8 are replaced", std::nullopt, std::nullopt, std::string("t\xff"),
       false, frozen("label:\"t\xef\xbf\xbd\"")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // In the escaping case the label's quote must come out with a backslash, which keeps the text
    // after it inside the string.
    EXPECT_EQ(desktop_os::script(c.os, c.locale, c.window, c.inspectable), c.script);
  }
}

}  // namespace
