// Decoding of the flow request and writing of the flow's answers.
#include "host/oauth/records.hpp"

#include <array>
#include <cmath>
#include <limits>
#include <string_view>

namespace oauth {
namespace {

using Decoded = common::Result<OAuthFlowRequest, std::string>;

// The order is the wire order, and the index carries meaning in the functions below: 0 to 7 are
// texts, 8 and 9 the minutes, 10 the optional page. Moving an entry means changing those numbers
// as well.
constexpr std::array<std::string_view, 11> kFields = {
    "authorizeUrl", "tokenUrl", "clientId",   "codeVerifier", "state",     "issuer",
    "lang",         "theme",    "timeoutMin", "lateGraceMin", "inlinePage"};

// Points into `r`, in the order of kFields; null tells read_field that the field is not a text.
std::string* text_field(OAuthFlowRequest& r, std::size_t i) {
  std::string* texts[] = {&r.authorize_url, &r.token_url, &r.client_id, &r.code_verifier,
                          &r.state,         &r.issuer,    &r.lang,      &r.theme};
  return i < 8 ? texts[i] : nullptr;
}

// Integers only: a number written with a fraction or exponent parses as a float.
std::optional<std::string> read_field(OAuthFlowRequest& r, std::size_t i, const nlohmann::json& v) {
  const std::string name(kFields[i]);
  if (std::string* text = text_field(r, i)) {
    if (!v.is_string()) return "invalid type for `" + name + "`: expected a string";
    *text = v.get<std::string>();
    return std::nullopt;
  }
  // Any JSON value is accepted here, null included; the page builder copes with wrong types
  // itself.
  if (i == 10) {
    r.inline_page = v;
    return std::nullopt;
  }
  // A non-negative number may be stored as signed or unsigned, depending on how the JSON was made,
  // so both are accepted. 2.0 is stored as a float and refused.
  const bool whole =
      v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
  // Compared at 64 bits before the cast; otherwise 4294967296 would be cut to 0.
  if (!whole || v.get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
    return "invalid value for `" + name + "`: expected an integer from 0 to 4294967295";
  }
  (i == 8 ? r.timeout_min : r.late_grace_min) = static_cast<std::uint32_t>(v.get<std::uint64_t>());
  return std::nullopt;
}

// Walks the known names rather than the keys received, which is why extra keys pass unnoticed. The
// first bad field in wire order is the one reported.
Decoded decode_object(const nlohmann::json& req) {
  OAuthFlowRequest r;
  for (std::size_t i = 0; i < kFields.size(); ++i) {
    const auto found = req.find(std::string(kFields[i]));
    if (found == req.end()) {
      if (i == 10) continue;
      return common::err("missing field `" + std::string(kFields[i]) + "`");
    }
    if (auto bad = read_field(r, i, *found)) return common::err(*bad);
  }
  return r;
}

Decoded decode_array(const nlohmann::json& req) {
  // With 10 values the loop ends before the page, and inline_page keeps its default null.
  if (req.size() < 10 || req.size() > 11) {
    return common::err("invalid length " + std::to_string(req.size()) +
                       ", expected a request of 10 or 11 values");
  }
  OAuthFlowRequest r;
  for (std::size_t i = 0; i < req.size(); ++i) {
    if (auto bad = read_field(r, i, req[i])) return common::err(*bad);
  }
  return r;
}

nlohmann::ordered_json or_null(const std::optional<std::string>& v) {
  return v ? nlohmann::ordered_json(*v) : nlohmann::ordered_json();
}

}  // namespace

Decoded decode_request(const nlohmann::json& req) {
  if (req.is_object()) return decode_object(req);
  if (req.is_array()) return decode_array(req);
  return common::err(std::string("invalid type: expected the request as an object or array"));
}

nlohmann::ordered_json to_json(const OAuthTokens& t) {
  // ordered_json writes keys in the order they are assigned, so the order of these lines is the
  // order on the wire.
  nlohmann::ordered_json out;
  out["accessToken"] = t.access_token;
  out["refreshToken"] = t.refresh_token;
  out["idToken"] = or_null(t.id_token);
  out["expiresIn"] = t.expires_in ? nlohmann::ordered_json(*t.expires_in) : nullptr;
  out["tokenType"] = t.token_type;
  out["scope"] = or_null(t.scope);
  return out;
}

nlohmann::ordered_json to_json(const OAuthFlowError& e) {
  using C = OAuthFlowError::Code;
  // Indexed by the enumerator's value, so the entries must stay in the order of
  // OAuthFlowError::Code.
  constexpr std::array<const char*, 6> kCodes = {"canceled", "timedOut", "stateMismatch",
                                                 "failed",   "network",  "browserOpenFailed"};
  nlohmann::ordered_json out;
  out["code"] = kCodes[static_cast<std::size_t>(e.code)];
  // Codes with no branch here, such as canceled, are written with "code" alone.
  if (e.code == C::failed) {
    out["error"] = e.error;
    out["requestId"] = or_null(e.request_id);
  } else if (e.code == C::network || e.code == C::browserOpenFailed) {
    out["message"] = e.message;
  }
  return out;
}

// Range checks come before the cast because converting a double that does not fit is undefined
// behaviour. 120.9 gives 120 and -3 gives 0.
std::uint64_t whole_count(double value) {
  if (std::isnan(value) || value <= 0) return 0;
  // The literal rounds to 2^64 as a double, so each value that passes this test fits.
  if (value >= 18446744073709551615.0) return std::numeric_limits<std::uint64_t>::max();
  return static_cast<std::uint64_t>(value);
}

}  // namespace oauth
