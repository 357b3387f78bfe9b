// The sync API of one channel per caller: push, pull, deletions and count
// under "/api/sync", and what "/health" says about it.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "server/http/router.hpp"
#include "server/options.hpp"

namespace server::sync {

struct SyncLimits {
  /// Changes per push, and the largest pull page.
  std::int64_t push_max = 5000;
  /// Largest push body and pull answer, in bytes.
  std::size_t body_max = 4 * 1024 * 1024;
  /// A page size when the request names none.
  std::int64_t page_default = 1000;
};

SyncLimits sync_limits_from_k();

/// The "sync" member of "/health".
nlohmann::json sync_capability(const SyncLimits& limits);

enum class ChannelOp { push, pull, deletions, count };

/// One sync call on `channel`, once the caller's right to it was checked:
/// the query's "proto" is checked, then the operation runs on that channel's log.
http::Response channel_call(ChannelOp op, const std::string& channel, const http::Request& request,
                            http::Context& context, const SyncLimits& limits);

/// In accounts mode each account syncs its own channel and needs its bearer
/// access token (401 "invalid_token"); otherwise every caller shares one.
void add_sync_routes(http::Router& router, AuthMode mode, const SyncLimits& limits);

}  // namespace server::sync
