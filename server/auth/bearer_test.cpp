// Which bearer headers name an account, against a real store file.
#include "server/auth/bearer.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "server/auth/tokens.hpp"
#include "server/clock.hpp"

namespace server::auth {
namespace {

TEST(BearerAccount, AcceptsOnlyALiveAccessToken) {
  char pattern[] = "/tmp/nivora-bearer-XXXXXX";
  const std::filesystem::path dir = ::mkdtemp(pattern);
  {
    auto store = store::Store::open(dir);
    ASSERT_TRUE(store.ok());
    store::Accounts accounts(*store.value());
    const Limits limits = limits_from_k();
    const std::int64_t now = 1'800'000'000'000;
    const auto account = accounts.create(
        {{store::new_account_id(), "b@example.com", std::nullopt, "x", "en", std::nullopt},
         {},
         iso_of(now)});
    ASSERT_TRUE(account.ok());
    const auto pair = start_session(accounts, account.value(), {}, now, limits);
    store::Sessions sessions(*store.value());
    auto bearer_account = [&](const http::Request& r, store::Accounts&, std::int64_t at) {
      const auto owner = bearer_owner(r, sessions, at);
      return owner ? std::optional(owner->account_id) : std::nullopt;
    };
    auto with = [](const std::string& value) {
      http::Request r;
      r.headers.emplace_back("authorization", value);
      return r;
    };
    EXPECT_EQ(bearer_account(with("Bearer " + pair.access_token), accounts, now),
              account.value().id);
    // The refresh token is not an access token, and the scheme is exact.
    EXPECT_FALSE(bearer_account(with("Bearer " + pair.refresh_token), accounts, now));
    EXPECT_FALSE(bearer_account(with("bearer " + pair.access_token), accounts, now));
    EXPECT_FALSE(bearer_account(with("Bearer "), accounts, now));
    EXPECT_FALSE(bearer_account(http::Request{}, accounts, now));
    EXPECT_FALSE(bearer_account(with("Bearer " + pair.access_token), accounts,
                                now + limits.access_token_ms));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace server::auth
