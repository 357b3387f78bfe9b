#include "host/context/csp.hpp"

#include <gtest/gtest.h>

namespace {

std::function<std::uint64_t()> counter(std::uint64_t start) {
  return [n = start]() mutable { return n++; };
}

TEST(Csp, ReleasePolicyAdmitsNoInlineCode) {
  const std::string p = context::release_policy();
  EXPECT_EQ(p.find("unsafe-inline"), std::string::npos);
  EXPECT_EQ(p,
            "default-src 'self'; script-src 'self'; connect-src 'self' http: https: ws: wss:; "
            "img-src 'self' data: blob:; style-src 'self'; font-src 'self'");
}

TEST(Csp, DevelopmentPolicyAddsOnlyInlineScriptsAndTheDevSocket) {
  std::string dev = context::development_policy();
  const std::string extra_script = " 'unsafe-inline'";
  const std::string extra_connect = " ws://127.0.0.1:1420";
  dev.erase(dev.find(extra_script), extra_script.size());
  dev.erase(dev.find(extra_connect), extra_connect.size());
  EXPECT_EQ(dev, context::release_policy());
}

TEST(Csp, CompletedPageCarriesScriptHashesAndAFreshStyleNoncePerPlaceholder) {
  const std::string html =
      "<style nonce=\"__NIVORA_STYLE_NONCE__\">a{}</style><script>window.x=1;</script>";
  auto page =
      context::complete_page(context::release_policy(), html, {"'sha256-abc='"}, counter(41));
  EXPECT_EQ(page.html, "<style nonce=\"41\">a{}</style><script>window.x=1;</script>");
  EXPECT_NE(page.policy.find("script-src 'self' 'sha256-abc='"), std::string::npos);
  EXPECT_NE(page.policy.find("style-src 'self' 'nonce-41'"), std::string::npos);
  EXPECT_EQ(page.policy.find("__NIVORA"), std::string::npos);
}

TEST(Csp, AddSourceCreatesAMissingDirectiveWithSelf) {
  EXPECT_EQ(context::add_source("default-src 'none'", "style-src", "'nonce-7'"),
            "default-src 'none'; style-src 'self' 'nonce-7'");
  EXPECT_EQ(context::add_source("style-src data:", "style-src", "'nonce-7'"),
            "style-src data: 'self' 'nonce-7'");
}

// Only inline scripts are hashed, over their exact text; src attributes
// decide, not attribute names that merely end in "src".
TEST(Csp, InlineScriptHashesCoverOnlyScriptsWithoutSrc) {
  struct Case {
    const char* label;
    const char* html;
    std::vector<std::string> hashes;
  } cases[] = {
      {"inline",
       "<script>window.x=1;</script>",
       {"'sha256-g7sq2RbwbLEHSBobiM09D+ctI3iVsKqmfbqIiETF4t4='"}},
      {"upper-case tag",
       "<SCRIPT type=\"text/javascript\">window.x=1;</SCRIPT>",
       {"'sha256-g7sq2RbwbLEHSBobiM09D+ctI3iVsKqmfbqIiETF4t4='"}},
      {"data-src is not src",
       "<script data-src=\"x\">window.x=1;</script>",
       {"'sha256-g7sq2RbwbLEHSBobiM09D+ctI3iVsKqmfbqIiETF4t4='"}},
      {"module with src", "<script type=\"module\" crossorigin src=\"./a.js\"></script>", {}},
      {"empty inline", "<script></script>", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(context::inline_script_hashes(c.html), c.hashes);
  }
}

TEST(Csp, CsprngGivesDifferentValues) { EXPECT_NE(context::csprng_u64(), context::csprng_u64()); }

}  // namespace
