/*
 * Checks the replies of serve_asset against the web UI embedded in the test binary, so the cases
 * depend on what the built pages hold. A fixed number in place of the random source makes the
 * nonce predictable. The page tests hold the policy header against the body it was sent with, and
 * the script test expects the origin header but no policy.
 */
#include "host/serve.hpp"

#include <gtest/gtest.h>

#include "host/context/csp.hpp"

namespace {

// Gives the first match, or an empty string for a missing header, which is what the script test
// relies on.
std::string header(const framework::AssetReply& r, const std::string& name) {
  for (const auto& [n, v] : r.headers) {
    if (n == name) return v;
  }
  return "";
}

const context::ApplicationContext& ctx() {
  // Built once and shared, so no test may depend on changing it.
  static const auto c = context::build_app_context();
  return c;
}

TEST(Serve, HtmlCarriesTheCompletedPolicyAndEveryAnswerTheAppOrigin) {
  auto page = host::serve_asset(ctx(), "/index.html", [] { return 7u; });
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.content_type, "text/html; charset=utf-8");
  const std::string csp = header(page, "Content-Security-Policy");
  EXPECT_EQ(csp.rfind("default-src 'self'; script-src 'self'", 0), 0u) << csp;
  EXPECT_EQ(csp.find("unsafe-inline"), std::string::npos);
  EXPECT_EQ(header(page, "Access-Control-Allow-Origin"), "nivora-app://localhost");
  EXPECT_EQ(page.body.find("__NIVORA_STYLE_NONCE__"), std::string::npos);
}

// Whatever inline scripts the built page holds, each is admitted by its hash,
// and each style nonce in the page is the one the policy names.
TEST(Serve, PolicyAdmitsEveryInlineScriptAndNonceOfTheServedPage) {
  auto page = host::serve_asset(ctx(), "/", [] { return 4242u; });
  const std::string csp = header(page, "Content-Security-Policy");
  for (const auto& hash : context::inline_script_hashes(page.body)) {
    EXPECT_NE(csp.find(hash), std::string::npos) << hash;
  }
  // A built page may hold no nonce at all; the policy is then not asked for one.
  if (page.body.find("nonce=\"4242\"") != std::string::npos) {
    EXPECT_NE(csp.find("'nonce-4242'"), std::string::npos);
  }
}

TEST(Serve, ScriptsCarryNoPolicy) {
  const auto& files = ctx().assets->files;
  auto script = std::find_if(files.begin(), files.end(), [](const context::AssetFile& f) {
    return f.path.size() > 3 && f.path.substr(f.path.size() - 3) == ".js";
  });
  ASSERT_NE(script, files.end());
  auto reply = host::serve_asset(ctx(), std::string(script->path), [] { return 7u; });
  EXPECT_EQ(reply.content_type, "text/javascript; charset=utf-8");
  EXPECT_EQ(header(reply, "Content-Security-Policy"), "");
  EXPECT_EQ(header(reply, "Access-Control-Allow-Origin"), "nivora-app://localhost");
}

}  // namespace
