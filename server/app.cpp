// Puts the server together.
#include "server/app.hpp"

#include <algorithm>
#include <cstdio>

#include "server/auth/routes.hpp"
#include "server/auth/sign_in.hpp"
#include "server/crypto/bytes.hpp"
#include "server/crypto/scrypt.hpp"
#include "server/facts_routes.hpp"
#include "server/shares/share_routes.hpp"
#include "server/store/accounts.hpp"
#include "server/sync/sync_routes.hpp"

namespace server {

http::Router build_router(AuthMode mode, const auth::Limits& limits) {
  http::Router router;
  add_facts_routes(router, mode);
  sync::add_sync_routes(router, mode, sync::sync_limits_from_k());
  // In the other modes these paths are not registered at all, rather than registered and then
  // refused by a handler.
  if (mode == AuthMode::accounts) {
    auth::add_sign_in_api_routes(router, limits);
    auth::add_browser_sign_in_routes(router, limits);
    auth::add_hand_back_routes(router);
    auth::add_account_routes(router, limits);
    auth::add_two_step_routes(router, limits);
    auth::add_session_routes(router, limits);
    auth::add_deletion_routes(router, limits);
    auth::add_account_page_route(router);
    shares::add_share_routes(router, {limits, sync::sync_limits_from_k()});
  }
  return router;
}

common::Result<void, std::string> seed_accounts(store::Store& store, const Clock& clock,
                                                const std::vector<SeedAccount>& seeds) {
  try {
    // One transaction spans all the seeds, so an exception while hashing or creating a later one
    // also undoes the accounts made before it.
    store.begin();
    store::Accounts accounts(store);
    for (const auto& seed : seeds) {
      // The recovery codes go to the store as hashes, as the password does.
      std::vector<std::string> hashes;
      for (const auto& code : seed.recovery_codes)
        hashes.push_back(*auth::recovery_code_hash(code));
      // Created or already there: either way the seed can sign in as before.
      (void)accounts.create({{store::new_account_id(), seed.email, std::nullopt,
                              crypto::hash_password(seed.password), "en", seed.totp_secret},
                             hashes,
                             iso_of(clock.now_ms())});
    }
    store.commit();
    return {};
  } catch (const std::exception& failure) {
    store.rollback();
    return common::err("seeding accounts: " + std::string(failure.what()));
  }
}

void prune_expired(store::Store& store, const Clock& clock, const auth::Limits& limits) {
  const auto now = clock.now_ms();
  // Both kinds of throttling events are pruned with one cut-off, so the longer window has to
  // decide. With windows of 15 and 60 minutes, events stay for 60; using 15 would drop events that
  // the longer window still counts.
  const auto window = std::max(limits.lockout_window_ms, limits.signup_ip_window_ms);
  try {
    store.begin();
    store::Accounts(store).prune(now, now - window);
    store.commit();
  } catch (const std::exception& failure) {
    // The failure ends here: partial deletions are undone and the caller carries on, since pruning
    // returns nothing it could check.
    store.rollback();
    std::fprintf(stderr, "nivora-server: pruning expired rows failed: %s\n", failure.what());
  }
}

}  // namespace server
