// Access and refresh tokens of a session.
#include "server/auth/tokens.hpp"

#include <array>

#include "server/clock.hpp"
#include "server/crypto/bytes.hpp"
#include "server/crypto/sealed.hpp"
#include "server/text.hpp"

namespace server::auth {

namespace {

// The payload in the middle names the account so the client can show who is
// signed in before it loads the profile; the random tail is what makes the
// token unguessable, and the server checks the whole text by its digest.
std::string new_access_token(const store::Account& account, std::int64_t expires_at) {
  // `expires_at` is in milliseconds and "exp" in whole seconds, rounded down: 1,700,000,900,500
  // becomes 1,700,000,900.
  const nlohmann::json payload = {
      {"sub", account.id}, {"username", account.email}, {"exp", expires_at / 1000}};
  // Base64url has no dot in its alphabet, so the payload cannot be mistaken for more than one part
  // when a client splits the token at the dots.
  return "nv1." + crypto::base64url(payload.dump()) + "." + crypto::random_token(32);
}

// Issues both tokens and stores only their digests, so the returned pair is the one place their
// text exists. It retires no earlier token; rotate_refresh does that for the token it trades.
TokenPair issue_pair(store::Accounts& accounts, const store::Account& account,
                     const std::string& session_id, std::int64_t now, const Limits& limits) {
  TokenPair pair;
  // One expiry serves the payload, the stored row and the answer, so the three cannot disagree.
  pair.access_expires_at = now + limits.access_token_ms;
  pair.access_token = new_access_token(account, pair.access_expires_at);
  pair.refresh_token = crypto::random_token(32);
  accounts.add_access_token(crypto::sha256_hex(pair.access_token), session_id,
                            pair.access_expires_at);
  accounts.add_refresh_token(crypto::sha256_hex(pair.refresh_token), session_id,
                             now + limits.refresh_token_ms);
  return pair;
}

// Reads back what rotate_refresh seals under "a", "r" and "e"; the keys must stay the same in both
// places. Parsing is told not to throw, and text that is not JSON gives a value that is no object,
// so it ends as an empty result.
std::optional<TokenPair> pair_from_json(const std::string& text) {
  const auto doc = nlohmann::json::parse(text, nullptr, false);
  if (!doc.is_object()) return std::nullopt;
  TokenPair pair;
  pair.access_token = doc.value("a", "");
  pair.refresh_token = doc.value("r", "");
  // The type of the default decides the type of the result: a plain 0 would read the millisecond
  // time as an int, which is too small for it.
  pair.access_expires_at = doc.value("e", std::int64_t{0});
  if (pair.access_token.empty() || pair.refresh_token.empty()) return std::nullopt;
  return pair;
}

}  // namespace

nlohmann::json user_json(const store::Account& a) {
  // Gives null for a missing value, so the key stays in the record instead of disappearing.
  auto optional_text = [](const std::optional<std::string>& v) {
    return v ? nlohmann::json(*v) : nlohmann::json(nullptr);
  };
  // The role, status, passkey count, digits and sharing notice are fixed values, not read from the
  // account. "mfaEnabled" looks at the active secret alone, so an enrolment still pending shows as
  // false.
  return {{"id", a.id},
          {"username", a.email},
          {"email", a.email},
          {"role", "user"},
          {"status", "active"},
          {"displayName", optional_text(a.display_name)},
          {"mfaEnabled", a.totp_secret.has_value()},
          {"createdAt", a.created_at},
          {"updatedAt", a.updated_at},
          {"passwordChangedAt", optional_text(a.password_changed_at)},
          {"lastSignedInAt", optional_text(a.last_signed_in_at)},
          {"emailVerifiedAt", optional_text(a.email_verified_at)},
          {"recoveryCodesLeft", a.recovery_codes_left},
          {"passkeyCount", 0},
          {"grammaticalGender", a.grammatical_gender},
          {"locale", a.locale},
          {"digits", "latn"},
          {"notifySharingEmails", false}};
}

// Seconds are rounded down and never fall below 1: 870,000 ms left gives 870, while 500 ms, or a
// pair already expired, gives 1.
nlohmann::json token_answer(const TokenPair& pair, const store::Account& account,
                            std::int64_t now) {
  // A pair handed back again inside the reuse grace has less life left.
  const std::int64_t left = std::max<std::int64_t>(1, (pair.access_expires_at - now) / 1000);
  return {{"access_token", pair.access_token},
          {"token_type", "Bearer"},
          {"expires_in", left},
          {"refresh_token", pair.refresh_token},
          {"user", user_json(account)}};
}

// The session has to exist first, because both token rows are stored under its id.
TokenPair start_session(store::Accounts& accounts, const store::Account& account,
                        const store::SessionClient& client, std::int64_t now,
                        const Limits& limits) {
  const std::string session = accounts.create_session(account.id, client, now);
  accounts.mark_signed_in(account.id, iso_of(now));
  return issue_pair(accounts, account, session, now, limits);
}

// A first use issues a new pair and marks the old token used; a repeat within the grace only
// reads, and returns the pair sealed at the first use. The string beside the pair is the account
// id, which refresh_answer uses to load the account.
std::optional<std::pair<TokenPair, std::string>> rotate_refresh(store::Accounts& accounts,
                                                                const std::string& presented,
                                                                std::int64_t now,
                                                                const Limits& limits) {
  const std::string hash = crypto::sha256_hex(presented);
  const auto row = accounts.refresh_token(hash);
  // A token is already dead at the exact millisecond of its expiry.
  if (!row || row->session_revoked || row->expires_at <= now) return std::nullopt;
  if (row->used_at) {
    // Measured from the first use. A repeat exactly at the end of the grace is still answered; one
    // millisecond later it is not.
    if (now - *row->used_at > limits.refresh_reuse_grace_ms) return std::nullopt;
    const auto opened = crypto::open_sealed(presented, row->successor);
    if (!opened) return std::nullopt;
    auto pair = pair_from_json(*opened);
    if (!pair) return std::nullopt;
    return std::make_pair(*pair, row->account_id);
  }
  // Looked up before anything is issued, so a missing account leaves no new tokens behind.
  const auto account = accounts.by_id(row->account_id);
  if (!account) return std::nullopt;
  TokenPair next = issue_pair(accounts, *account, row->session_id, now, limits);
  // Only a holder of the old token can open the successor kept for the grace.
  const nlohmann::json kept = {
      {"a", next.access_token}, {"r", next.refresh_token}, {"e", next.access_expires_at}};
  // Comes after issue_pair because the successor must exist before it can be sealed. From here on
  // the presented token takes the branch for used tokens.
  accounts.mark_refresh_used(hash, now, crypto::seal(presented, kept.dump()));
  accounts.touch_session(row->session_id, now);
  return std::make_pair(next, row->account_id);
}

std::optional<nlohmann::json> refresh_answer(store::Accounts& accounts,
                                             const std::string& presented, std::int64_t now,
                                             const Limits& limits) {
  const auto rotated = rotate_refresh(accounts, presented, now, limits);
  // The account is loaded afresh for a replay as well, so the user record is current even when the
  // pair is not new. Such a pair, issued for 900 seconds and replayed after 30, is answered with
  // 870.
  const auto account = rotated ? accounts.by_id(rotated->second) : std::nullopt;
  if (!account) return std::nullopt;
  return token_answer(rotated->first, *account, now);
}

// Matches exactly, case included, so "Web" becomes "other". The kind is the client's own claim.
std::string app_kind_of(const nlohmann::json& client) {
  static constexpr std::array<const char*, 6> kKinds = {"desktop", "android", "web",
                                                        "admin",   "cli",     "other"};
  if (!client.is_object()) return "other";
  const auto it = client.find("app");
  if (it == client.end() || !it->is_string()) return "other";
  for (const char* kind : kKinds) {
    if (*it == kind) return kind;
  }
  return "other";
}

namespace {

// Counted in code points after trimming, whereas the limit for the agent below is in bytes: 100
// two-byte letters pass here although they take 200 bytes.
constexpr std::size_t kClientTextMax = 100;
constexpr std::size_t kUserAgentMax = 512;

// Text over the limit is dropped whole, never cut, and blank text counts as absent.
std::optional<std::string> bounded_text(const nlohmann::json& client, const char* key) {
  const auto it = client.find(key);
  if (it == client.end() || !it->is_string()) return std::nullopt;
  std::string text = trimmed(it->get<std::string>());
  if (text.empty() || code_points(text) > kClientTextMax) return std::nullopt;
  return text;
}

// An empty result means the client named no system and lets session_client_of try the agent. An
// unknown name gives "other" instead, which stops that fallback.
std::optional<std::string> os_named(const std::optional<std::string>& named) {
  static constexpr std::array<const char*, 6> kSystems = {"windows", "macos", "linux",
                                                          "android", "ios",   "other"};
  if (!named) return std::nullopt;
  for (const char* os : kSystems) {
    if (*named == os) return *named;
  }
  return "other";
}

// Only the families the account page names; order matters (Android is Linux too).
std::optional<std::string> os_of_agent(const std::string& agent) {
  // The iPhone and iPad marks must also come before "Mac OS X", since their agents usually contain
  // "like Mac OS X".
  const std::pair<const char*, const char*> marks[] = {
      {"Android", "android"}, {"iPhone", "ios"},     {"iPad", "ios"},
      {"Windows", "windows"}, {"Mac OS X", "macos"}, {"Linux", "linux"}};
  for (const auto& [mark, os] : marks) {
    if (agent.find(mark) != std::string::npos) return std::string(os);
  }
  return std::nullopt;
}

}  // namespace

store::SessionClient session_client_of(const nlohmann::json& client,
                                       const std::optional<std::string>& user_agent) {
  store::SessionClient out;
  out.app = app_kind_of(client);
  // An agent over the limit is not kept, so no operating system is read from it either.
  if (user_agent && !user_agent->empty() && user_agent->size() <= kUserAgentMax) {
    out.user_agent = *user_agent;
  }
  if (client.is_object()) {
    out.app_version = bounded_text(client, "appVersion");
    out.client_name = bounded_text(client, "clientName");
    out.client_version = bounded_text(client, "clientVersion");
    out.device = bounded_text(client, "device");
    out.os = os_named(bounded_text(client, "os"));
  }
  // Runs last because a system the client named takes precedence over the one read from the agent.
  if (!out.os && out.user_agent) out.os = os_of_agent(*out.user_agent);
  return out;
}

}  // namespace server::auth
