// The account behind a request's bearer token.
#include "server/auth/bearer.hpp"

#include "server/crypto/bytes.hpp"

namespace server::auth {

std::optional<store::TokenOwner> bearer_owner(const http::Request& request,
                                              store::Sessions& sessions, std::int64_t now) {
  const auto header = request.header("authorization");
  constexpr std::string_view kScheme = "Bearer ";
  if (!header || header->size() <= kScheme.size() || !header->starts_with(kScheme)) {
    return std::nullopt;
  }
  return sessions.owner_of_access_token(crypto::sha256_hex(header->substr(kScheme.size())), now);
}

}  // namespace server::auth
