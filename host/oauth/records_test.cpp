/*
 * Checks the wire format of the flow in both directions: which requests decode_request takes, and
 * the exact text of the answers. Most requests start from one valid object, which small helpers
 * alter in one place, so a refusal points at that change. Numeric limits are tested on both sides.
 */
#include "host/oauth/records.hpp"

#include <gtest/gtest.h>

namespace oauth {
namespace {

// Valid in every field. The plain int literals are stored as signed numbers, so the minutes also
// exercise the decoder's signed branch.
nlohmann::json full_object() {
  return {{"authorizeUrl", "https://a.example/authorize"},
          {"tokenUrl", "https://a.example/token"},
          {"clientId", "nivora-desktop"},
          {"codeVerifier", "v"},
          {"state", "s"},
          {"issuer", "https://a.example"},
          {"lang", "en"},
          {"theme", "light"},
          {"timeoutMin", 5},
          {"lateGraceMin", 10},
          {"inlinePage", {{"title", "t"}}}};
}

// Takes the object by value, so the caller's copy stays whole; `with` does the same.
nlohmann::json without(nlohmann::json j, const char* key) {
  j.erase(key);
  return j;
}

nlohmann::json with(nlohmann::json j, const char* key, nlohmann::json v) {
  j[key] = std::move(v);
  return j;
}

// The first `n` values in wire order, padded with nulls beyond 11. as_array(10) therefore lacks
// just the inline page, and as_array(12) is one value too long.
nlohmann::json as_array(std::size_t n) {
  nlohmann::json a = nlohmann::json::array();
  const auto o = full_object();
  // The names are listed again because a plain json object sorts its keys and would lose the wire
  // order.
  for (const char* k : {"authorizeUrl", "tokenUrl", "clientId", "codeVerifier", "state", "issuer",
                        "lang", "theme", "timeoutMin", "lateGraceMin", "inlinePage"}) {
    a.push_back(o[k]);
  }
  while (a.size() < n) a.push_back(nullptr);
  while (a.size() > n) a.erase(a.size() - 1);
  return a;
}

// Kinds, counts and integer bounds the web UI might get wrong.
TEST(FlowRequest, DecoderAcceptsAndRefusesByTheWireRules) {
  // Accepted rows come first, then refused ones. 4294967295 and 4294967296 sit on either side of
  // the 32-bit limit, and 2.0 shows that a whole value written as a float is still refused.
  struct Case {
    const char* label;
    nlohmann::json req;
    bool ok;
  } cases[] = {
      {"full object", full_object(), true},
      {"no inline page", without(full_object(), "inlinePage"), true},
      {"extra key ignored", with(full_object(), "extra", 1), true},
      {"empty url text", with(full_object(), "authorizeUrl", ""), true},
      {"largest minutes", with(full_object(), "timeoutMin", 4294967295u), true},
      {"array of 10", as_array(10), true},
      {"array of 11", as_array(11), true},
      {"missing lateGraceMin", without(full_object(), "lateGraceMin"), false},
      {"missing state", without(full_object(), "state"), false},
      {"fractional minutes", with(full_object(), "timeoutMin", 2.5), false},
      {"minutes written as float", with(full_object(), "timeoutMin", 2.0), false},
      {"negative minutes", with(full_object(), "timeoutMin", -1), false},
      {"minutes over 32 bits", with(full_object(), "lateGraceMin", 4294967296u), false},
      {"minutes as text", with(full_object(), "timeoutMin", "5"), false},
      {"null text field", with(full_object(), "state", nullptr), false},
      {"number for a text", with(full_object(), "lang", 1), false},
      {"key in other case", with(without(full_object(), "state"), "State", "s"), false},
      {"array of 9", as_array(9), false},
      {"array of 12", as_array(12), false},
      {"a string", "req", false},
      {"null", nullptr, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto r = decode_request(c.req);
    // The error text is read only on failure, since a good result has none to show.
    EXPECT_EQ(r.ok(), c.ok) << (r.ok() ? "" : r.error());
  }
}

// The table above checks only acceptance; this one checks that values land in the right fields.
// The distinct minutes, 5 and 10, would reveal a swap.
TEST(FlowRequest, DecodesFieldsInWireOrder) {
  const auto r = decode_request(as_array(10));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().token_url, "https://a.example/token");
  EXPECT_EQ(r.value().timeout_min, 5u);
  EXPECT_EQ(r.value().late_grace_min, 10u);
  // Ten values leave the page null, whereas the object form below fills it.
  EXPECT_TRUE(r.value().inline_page.is_null());
  const auto o = decode_request(full_object());
  ASSERT_TRUE(o.ok());
  EXPECT_EQ(o.value().inline_page["title"], "t");
}

// Comparing dumped text rather than JSON values makes key order part of the check. Absent
// optionals must appear as null, while keys of other error codes must not appear at all.
TEST(FlowAnswers, WriteEveryKeyInOrder) {
  OAuthTokens t{"a", "r", std::nullopt, std::nullopt, "Bearer", std::nullopt};
  EXPECT_EQ(to_json(t).dump(),
            R"({"accessToken":"a","refreshToken":"r","idToken":null,"expiresIn":null,)"
            R"("tokenType":"Bearer","scope":null})");
  EXPECT_EQ(to_json(OAuthFlowError::failed("invalid_request")).dump(),
            R"({"code":"failed","error":"invalid_request","requestId":null})");
  EXPECT_EQ(to_json(OAuthFlowError::network("down")).dump(),
            R"({"code":"network","message":"down"})");
  EXPECT_EQ(to_json(OAuthFlowError::canceled()).dump(), R"({"code":"canceled"})");
}

// One value for each path of whole_count: fraction dropped, negative, not a number, and too large
// for 64 bits.
TEST(FlowAnswers, ConstantsBecomeWholeCounts) {
  EXPECT_EQ(whole_count(120.9), 120u);
  EXPECT_EQ(whole_count(-3), 0u);
  EXPECT_EQ(whole_count(std::nan("")), 0u);
  EXPECT_EQ(whole_count(1e30), UINT64_MAX);
}

}  // namespace
}  // namespace oauth
