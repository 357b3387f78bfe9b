// For tests: signing in to the embedded server and calling the account routes
// with a bearer token, over real HTTP.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/crypto/bytes.hpp"
#include "server/crypto/totp.hpp"
#include "server/test_server_for_tests.hpp"

namespace server::testing {

struct Tokens {
  std::string access;
  std::string refresh;
};

inline Answer post_json(const EmbeddedServer& s, const std::string& path,
                        const nlohmann::json& body, const std::string& extra_header = "") {
  return request("POST", s.url() + path, body.dump(), "application/json", extra_header);
}

/// A request as the account client sends it: "Bearer " and the access token.
inline Answer call(const EmbeddedServer& s, const std::string& method, const std::string& path,
                   const std::string& access, const std::string& body = "") {
  return request(method, s.url() + path, body, body.empty() ? "" : "application/json",
                 "Authorization: Bearer " + access);
}

inline Tokens tokens_of(const Answer& answer) {
  EXPECT_EQ(answer.status, 200) << answer.body;
  const auto json = answer.json();
  return {json.value("access_token", ""), json.value("refresh_token", "")};
}

/// A body a route refuses, and the status and error code it answers with.
struct Refusal {
  const char* label;
  nlohmann::json body;
  long status;
  const char* code;
};

inline void expect_refusals(const EmbeddedServer& s, const std::string& method,
                            const std::string& path, const std::string& access,
                            const std::vector<Refusal>& refusals) {
  for (const auto& r : refusals) {
    SCOPED_TRACE(r.label);
    const auto answer = call(s, method, path, access, r.body.dump());
    EXPECT_EQ(answer.status, r.status);
    EXPECT_EQ(answer.json()["error"], r.code);
  }
}

/// The RFC 6238 code of a base32 key at the server's clock, `steps` periods on.
inline std::string code_at(const FakeClock& clock, const std::string& base32_key, int steps = 0) {
  const auto key = crypto::base32_decode(base32_key);
  EXPECT_TRUE(key.has_value());
  return crypto::totp_code(key.value_or(crypto::Bytes{}),
                           static_cast<std::uint64_t>(clock.now_ms() / 30000 + steps), 6);
}

/// Password sign-in; with `totp_key`, the second step with its current code.
inline Tokens sign_in(EmbeddedServer& s, const std::string& email, const std::string& password,
                      const nlohmann::json& client = nullptr, const std::string& user_agent = "",
                      const std::string& totp_key = "") {
  nlohmann::json body = {{"identifier", email}, {"password", password}};
  if (!client.is_null()) body["client"] = client;
  const std::string agent = user_agent.empty() ? "" : "User-Agent: " + user_agent;
  const auto first = post_json(s, "/api/auth/login", body, agent);
  if (totp_key.empty()) return tokens_of(first);
  nlohmann::json second = {{"mfa_token", first.json().value("mfa_token", "")},
                           {"code", code_at(s.clock(), totp_key)}};
  return tokens_of(post_json(s, "/api/auth/login/totp", second, agent));
}

}  // namespace server::testing
