// One call of a share route: who calls, the path's parameters and the body,
// and the checks of a caller's place in a share that every route starts with.
#pragma once

#include <cstddef>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/auth/limits.hpp"
#include "server/http/router.hpp"
#include "server/store/accounts.hpp"
#include "server/store/shares.hpp"
#include "server/sync/sync_routes.hpp"

namespace server::shares {

struct ShareLimits {
  auth::Limits auth;
  sync::SyncLimits sync;
};

struct ShareCall {
  store::Account account;
  /// The path segments a route's "*" matched, in order.
  std::vector<std::string> params;
  /// The JSON object body; null for a route that takes none.
  nlohmann::json body;
  const http::Request& request;
  http::Context& context;
  const ShareLimits& limits;

  std::string now_iso() const;
  http::Response error(int status, std::string_view code) const;
};

using ShareHandler = http::Response (*)(const ShareCall&);

/// A route under "/api/shares/": its segments, "*" for a parameter.
struct ShareRoute {
  const char* method;
  std::vector<std::string> pattern;
  ShareHandler handler;
  bool takes_body = false;
  std::size_t body_cap = 64 * 1024;
};

/// The handler of every route under "/api/shares/": the bearer token first
/// (401 "invalid_token"), then the route by method and segments (404, 405),
/// then the body's cap (413) and shape (400).
http::Handler share_dispatch(std::vector<ShareRoute> routes, const ShareLimits& limits);

/// The same checks for a route of its own path; `params` stays empty.
http::Handler share_route(ShareHandler fn, bool takes_body, const ShareLimits& limits);

store::Person person_of(const store::Account& account);

/// The share's owner as members see them.
store::Person owner_of(const ShareCall& call, const store::ShareRow& share);

/// A live share and the caller's role in it.
struct Access {
  store::ShareRow share;
  std::string role;
};

/// 404 "not_found" for an unknown or stopped share, 403 "forbidden" when the
/// caller is not one of its members (never was, left, or was removed).
std::variant<Access, http::Response> member_access(const ShareCall& call,
                                                   const std::string& share_id);

/// As member_access, and 403 "forbidden" for a member who is not the owner.
std::variant<Access, http::Response> owner_access(const ShareCall& call,
                                                  const std::string& share_id);

}  // namespace server::shares
