// Reading what clients send to the share routes.
#include "server/shares/share_input.hpp"

#include <algorithm>
#include <cctype>

#include "server/crypto/bytes.hpp"
#include "server/http/json_body.hpp"
#include "server/sync/change.hpp"
#include "server/text.hpp"

namespace server::shares {

namespace {

// Turns request bodies into checked values and makes and reads invite codes. Each reader returns
// either its value or a Fault whose code the handler sends back, and it stops at the first field
// that fails. Generated and typed codes share one alphabet and length, so a code typed in another
// case or with separators comes out in the form in which it was made. The alphabet leaves out I,
// L, O and U.
constexpr std::string_view kAlphabet = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr std::size_t kCodeLength = 8;
constexpr std::size_t kEntityIdMax = 128;
constexpr std::size_t kTitleMax = 500;
constexpr std::int64_t kMaxUsesMax = 100000;
constexpr std::size_t kTypedCodeMax = 64;

bool printable(std::string_view text) {
  // Refuses only ASCII control characters. Bytes from 0x80 up pass, so UTF-8 text is accepted;
  // without unsigned char they could be negative and count as below 0x20.
  return std::none_of(text.begin(), text.end(),
                      [](unsigned char c) { return c < 0x20 || c == 0x7f; });
}

}  // namespace

std::variant<NewShare, Fault> read_new_share(const nlohmann::json& body) {
  const auto entity = http::string_member(body, "entity");
  const auto entity_id = http::string_member(body, "entityId");
  const auto title = http::string_member(body, "title");
  if (!entity || (*entity != "list" && *entity != "project")) return Fault{"invalid_request"};
  if (!entity_id || entity_id->empty() || entity_id->size() > kEntityIdMax ||
      !printable(*entity_id))
    return Fault{"invalid_request"};
  // The title is measured in code points but the entity id in bytes, so accented letters do not
  // shorten the title allowed. An empty title passes.
  if (!title || code_points(*title) > kTitleMax || !printable(*title))
    return Fault{"invalid_request"};
  return NewShare{*entity, *entity_id, *title};
}

std::variant<std::string, Fault> read_role(const nlohmann::json& body, const char* key,
                                           const char* fallback) {
  // The fallback is returned without being checked against the two roles, which lets change_role
  // pass an empty one.
  if (http::absent(body, key)) return std::string(fallback);
  const auto role = http::string_member(body, key);
  if (!role || (*role != "editor" && *role != "viewer")) return Fault{"invalid_role"};
  return *role;
}

std::variant<std::string, Fault> read_email(const nlohmann::json& body) {
  const auto email = http::string_member(body, "email");
  if (!email) return Fault{"invalid_email"};
  auto address = trimmed(*email);
  if (!plausible_email(address)) return Fault{"invalid_email"};
  return address;
}

std::variant<CodeOptions, Fault> read_code_options(const nlohmann::json& body,
                                                   const std::string& now_iso) {
  CodeOptions options;
  auto role = read_role(body, "role", "editor");
  if (auto* fault = std::get_if<Fault>(&role)) return *fault;
  options.role = std::get<std::string>(role);
  if (!http::absent(body, "maxUses")) {
    const auto& uses = body["maxUses"];
    // The type test must come first, because get would throw on a value such as a string.
    // Fractions like 2.5 are refused, not rounded.
    if (!uses.is_number_integer() || uses.get<std::int64_t>() < 1 ||
        uses.get<std::int64_t>() > kMaxUsesMax)
      return Fault{"invalid_request"};
    options.max_uses = uses.get<std::int64_t>();
  }
  if (!http::absent(body, "expiresAt")) {
    const auto text = http::string_member(body, "expiresAt");
    auto at = text ? sync::utc_millis(*text) : std::nullopt;
    // A code that has already expired could never be used.
    if (!at || *at <= now_iso) return Fault{"invalid_request"};
    options.expires_at = std::move(at);
  }
  if (!http::absent(body, "email")) {
    auto email = read_email(body);
    if (auto* fault = std::get_if<Fault>(&email)) return *fault;
    options.email = std::get<std::string>(email);
  }
  return options;
}

std::string new_invite_code() {
  // 32 letters: five bits of each byte pick one without bias.
  const auto bytes = crypto::random_bytes(kCodeLength);
  std::string code;
  // 256 is 8 times 32, so each letter is hit by exactly 8 byte values; byte 77 gives 77 % 32 = 13,
  // the letter D. An alphabet whose size does not divide 256 would favour its first letters.
  for (const auto byte : bytes) code += kAlphabet[byte % kAlphabet.size()];
  return code;
}

std::string normalised_code(const std::string& typed) {
  // Overlong input is dropped before the loop, which bounds the work for one attempt.
  if (typed.size() > kTypedCodeMax) return {};
  std::string code;
  for (const unsigned char c : typed) {
    if (std::isspace(c) || c == '-') continue;
    char upper = static_cast<char>(std::toupper(c));
    // The lookalikes are replaced before the alphabet test, which would refuse them: "o1l-2ab 3c"
    // becomes "0112AB3C".
    if (upper == 'I' || upper == 'L') upper = '1';
    if (upper == 'O') upper = '0';
    // One foreign character, such as U or an underscore, refuses the whole input; skipping it
    // could turn a mistyped code into a different one.
    if (kAlphabet.find(upper) == std::string_view::npos) return {};
    code += upper;
  }
  return code.size() == kCodeLength ? code : std::string();
}

}  // namespace server::shares
