// The checks every share route starts with.
#include "server/shares/share_call.hpp"

#include <algorithm>

#include "server/auth/bearer.hpp"
#include "server/clock.hpp"
#include "server/http/json_body.hpp"
#include "server/store/sessions.hpp"

namespace server::shares {

namespace {

// Takes a request from its bearer token to a handler and holds the access checks those handlers
// share. The dispatcher finds the caller's account, splits the path, picks the first route that
// fits both path and method, and hands over to run, which checks the body and builds the
// ShareCall. Handlers then use member_access or owner_access to learn whether the caller may touch
// a share. Membership is read from the store at each check, so a changed role or a removal takes
// effect with the next request.
constexpr std::string_view kPrefix = "/api/shares/";
constexpr std::size_t kSegmentMax = 128;

// Ids, user ids and codes are letters, digits, "_" and "-"; anything else
// names nothing, so it never reaches a query.
bool plain_segment(const std::string& segment) {
  // The characters are taken as unsigned char because std::isalnum is undefined for negative
  // values, which bytes above 0x7f would be where char is signed.
  return !segment.empty() && segment.size() <= kSegmentMax &&
         std::all_of(segment.begin(), segment.end(),
                     [](unsigned char c) { return std::isalnum(c) || c == '_' || c == '-'; });
}

std::vector<std::string> segments_of(std::string_view rest) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The `<=` keeps a last empty segment: "a/b" gives "a" and "b", "a/" gives "a" and "", and an
  // empty rest gives one "". An extra slash thus changes the number of segments and does not pass
  // unnoticed.
  while (start <= rest.size()) {
    const auto end = std::min(rest.find('/', start), rest.size());
    parts.emplace_back(rest.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// The route's parameters when `parts` fits its pattern.
std::optional<std::vector<std::string>> fit(const ShareRoute& route,
                                            const std::vector<std::string>& parts) {
  // Segment counts must agree, so "*" stands for exactly one segment. A pattern of "*", "members",
  // "*" against "s1/members/u2" gives the parameters "s1" and "u2", in path order.
  if (route.pattern.size() != parts.size()) return std::nullopt;
  std::vector<std::string> params;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (route.pattern[i] == "*") {
      if (!plain_segment(parts[i])) return std::nullopt;
      params.push_back(parts[i]);
    } else if (route.pattern[i] != parts[i]) {
      return std::nullopt;
    }
  }
  return params;
}

std::optional<store::Account> caller_of(const http::Request& request, http::Context& context) {
  store::Sessions sessions(context.store);
  const auto owner = auth::bearer_owner(request, sessions, context.clock.now_ms());
  // A token whose account can no longer be found gives the same empty result as a bad token, so
  // both end in 401.
  return owner ? store::Accounts(context.store).by_id(owner->account_id) : std::nullopt;
}

http::Response run(ShareHandler fn, bool takes_body, std::size_t cap, store::Account account,
                   std::vector<std::string> params, const http::Request& request,
                   http::Context& context, const ShareLimits& limits) {
  // The size is checked before parsing, so an oversized body is never parsed, and it applies to
  // routes that take no body as well.
  if (request.body.size() > cap) return http::error(413, "body_too_large", context.request_id);
  nlohmann::json body;
  if (takes_body) {
    auto parsed = http::json_object_body(request, context.request_id);
    if (auto* refused = std::get_if<http::Response>(&parsed)) return *refused;
    body = std::move(std::get<nlohmann::json>(parsed));
  }
  // The values follow the field order of ShareCall. Request, context and limits are held by
  // reference, so a handler must not keep the call beyond its return.
  return fn({std::move(account), std::move(params), std::move(body), request, context, limits});
}

}  // namespace

std::string ShareCall::now_iso() const { return iso_of(context.clock.now_ms()); }

http::Response ShareCall::error(int status, std::string_view code) const {
  return http::error(status, code, context.request_id);
}

http::Handler share_dispatch(std::vector<ShareRoute> routes, const ShareLimits& limits) {
  return
      [routes = std::move(routes), limits](const http::Request& request, http::Context& context) {
        auto account = caller_of(request, context);
        if (!account) return http::error(401, "invalid_token", context.request_id);
        // The path must start with the prefix. Its length is cut off without a comparison, and a
        // path shorter than that would make substr throw std::out_of_range.
        const auto parts = segments_of(std::string_view(request.path).substr(kPrefix.size()));
        bool path_known = false;
        for (const auto& route : routes) {
          auto params = fit(route, parts);
          if (!params) continue;
          // Remembers that the path exists while the search goes on, since a later route may have
          // the same path with another method. Only when none has it does this turn the 404 into a
          // 405.
          path_known = true;
          if (route.method != request.method) continue;
          // Account and parameters can be moved out inside the loop only because it returns at
          // once.
          return run(route.handler, route.takes_body, route.body_cap, std::move(*account),
                     std::move(*params), request, context, limits);
        }
        return path_known ? http::error(405, "method_not_allowed", context.request_id)
                          : http::error(404, "not_found", context.request_id);
      };
}

http::Handler share_route(ShareHandler fn, bool takes_body, const ShareLimits& limits) {
  return [fn, takes_body, limits](const http::Request& request, http::Context& context) {
    auto account = caller_of(request, context);
    if (!account) return http::error(401, "invalid_token", context.request_id);
    // The parameters are empty, so a handler mounted this way must not index call.params. Its body
    // cap is 65,536 bytes, the same as a ShareRoute's default.
    return run(fn, takes_body, 64 * 1024, std::move(*account), {}, request, context, limits);
  };
}

store::Person person_of(const store::Account& account) {
  return {account.id, account.email, account.display_name, account.grammatical_gender};
}

store::Person owner_of(const ShareCall& call, const store::ShareRow& share) {
  // The owner's own calls need no second account lookup.
  if (share.owner_id == call.account.id) return person_of(call.account);
  auto owner = store::Accounts(call.context.store).by_id(share.owner_id);
  // The owner's account goes with its shares, so this only guards a torn row.
  return owner ? person_of(*owner) : store::Person{share.owner_id, "", std::nullopt, "unspecified"};
}

std::variant<Access, http::Response> member_access(const ShareCall& call,
                                                   const std::string& share_id) {
  store::Shares shares(call.context.store);
  auto share = shares.by_id(share_id);
  if (!share || share->stopped_at) return call.error(404, "not_found");
  const auto membership = shares.membership(share_id, call.account.id);
  if (!membership || !membership->active) return call.error(403, "forbidden");
  return Access{std::move(*share), membership->role};
}

std::variant<Access, http::Response> owner_access(const ShareCall& call,
                                                  const std::string& share_id) {
  auto access = member_access(call, share_id);
  // A refusal from member_access is no Access, so get_if gives null and the refusal is returned
  // unchanged below.
  if (auto* granted = std::get_if<Access>(&access); granted && granted->role != "owner")
    return call.error(403, "forbidden");
  return access;
}

}  // namespace server::shares
