// Puts the server together: the route table for an auth mode, and seeding.
#pragma once

#include <string>
#include <vector>

#include "host/common/result.hpp"
#include "server/auth/limits.hpp"
#include "server/clock.hpp"
#include "server/http/router.hpp"
#include "server/options.hpp"
#include "server/store/store.hpp"

namespace server {

/// Every route group this server answers in `mode`. The account routes exist
/// only with accounts; sync answers in every mode.
http::Router build_router(AuthMode mode, const auth::Limits& limits);

/// Creates the seed accounts in one transaction; an e-mail already there is
/// left as it is. The error names the seed that failed.
common::Result<void, std::string> seed_accounts(store::Store& store, const Clock& clock,
                                                const std::vector<SeedAccount>& seeds);

/// Deletes what can no longer be used: expired challenges, codes and tokens,
/// and throttling events older than any window that counts them. Failures
/// are logged; the next run tries again.
void prune_expired(store::Store& store, const Clock& clock, const auth::Limits& limits);

}  // namespace server
