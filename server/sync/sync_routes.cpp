// The sync API of one channel per caller.
#include "server/sync/sync_routes.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "host/common/json_reader.hpp"
#include "host/k/k.hpp"
#include "server/auth/bearer.hpp"
#include "server/http/form.hpp"
#include "server/store/accounts.hpp"
#include "server/store/sync_log.hpp"
#include "server/sync/change.hpp"
#include "server/sync/entities.hpp"
#include "server/sync/query.hpp"

namespace server::sync {

namespace {

// Serves push, pull, deletions and count over a per-channel change log. A route first settles the
// caller's channel, then channel_call checks the query, opens that channel's log and runs the
// handler with a SyncCall of references. A push is validated whole before its changes are weighed
// one by one against the stored versions. Pull and deletions page by seq, and pull and count
// refuse a cursor older than the kept history.
constexpr const char* kSharedChannel = "shared";
// Room for a page's members around its changes.
constexpr std::size_t kPageEnvelope = 64;

// Holds references, so it must not outlive channel_call, whose locals include the log and the
// parsed query.
struct SyncCall {
  store::SyncLog& log;
  const http::Pairs& query;
  const http::Request& request;
  http::Context& context;
  const SyncLimits& limits;
};

using SyncHandler = http::Response (*)(const SyncCall&);

std::optional<std::string> channel_of(const http::Request& request, http::Context& context,
                                      AuthMode mode) {
  if (mode != AuthMode::accounts) return kSharedChannel;
  store::Sessions sessions(context.store);
  const auto owner = auth::bearer_owner(request, sessions, context.clock.now_ms());
  // The account is looked up as well as the token, so a token whose account is gone gives no
  // channel and the route answers 401.
  if (!owner || !store::Accounts(context.store).by_id(owner->account_id)) return std::nullopt;
  return "account:" + owner->account_id;
}

// Compact JSON text. Invalid UTF-8 becomes the replacement character; with the library's default
// handler dump would throw on it.
std::string text(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The pushed changes, or the answer refusing the whole push.
std::variant<std::vector<Change>, http::Response> read_push(const SyncCall& call) {
  const auto& id = call.context.request_id;
  // The byte limit is the body's own length, so it adds no bound here; the size cap is given to
  // the router in add_sync_routes.
  auto parsed = common::read_json(call.request.body,
                                  {.max_depth = 64, .max_bytes = call.request.body.size()});
  if (!parsed) return http::error(400, "invalid_json", id);
  const auto& body = parsed.value();
  const auto list = body.is_object() ? body.find("changes") : body.end();
  if (list == body.end() || !list->is_array() || list->empty())
    return http::error(400, "invalid_request", id);
  if (static_cast<std::int64_t>(list->size()) > call.limits.push_max)
    return http::error(400, "too_many_changes", id, {{"max", call.limits.push_max}});
  std::vector<Change> changes;
  changes.reserve(list->size());
  for (std::size_t i = 0; i < list->size(); ++i) {
    // The first fault ends the loop before anything is logged, so a client can correct the change
    // at `index`, counted from 0, and resend the whole push.
    auto read = read_change((*list)[i]);
    if (auto* fault = std::get_if<ChangeFault>(&read)) {
      return http::error(400, "invalid_change", id,
                         {{"index", i}, {"path", fault->path}, {"message", fault->message}});
    }
    changes.push_back(std::move(std::get<Change>(read)));
  }
  return changes;
}

// A change replaces the row's newest one by the last-writer rule. Rows
// without times (links, events) go by arrival; a change without a time never
// replaces a timed version, which no client could place after it.
bool replaces(store::SyncLog& log, const Change& change) {
  const auto current = log.version_of(change.entity, change.id);
  // An unseen row has nothing to beat, and a stored version without a time gives way to whatever
  // arrives. The entity must be in kEntities, since the lookup's result is used without a null
  // check.
  if (!current || !entity_info(change.entity)->has_updated_at || current->updated_at.empty())
    return true;
  if (change.updated_at.empty()) return false;
  return incoming_wins({current->updated_at, current->origin}, {change.updated_at, change.origin});
}

http::Response push(const SyncCall& call) {
  auto read = read_push(call);
  if (auto* refused = std::get_if<http::Response>(&read)) return *refused;
  std::int64_t accepted = 0;
  std::int64_t ignored = 0;
  for (const auto& change : std::get<std::vector<Change>>(read)) {
    // Judged one at a time between appends, not as a batch, so two changes to one row in a push
    // are weighed in their order.
    if (!replaces(call.log, change)) {
      ++ignored;
      continue;
    }
    call.log.append({0, change.entity, change.id, change.is_put ? "put" : "delete",
                     change.is_put ? std::optional(text(change.data)) : std::nullopt,
                     change.updated_at, change.origin});
    ++accepted;
  }
  // The head is read after the appends, so `seq` covers the changes just accepted.
  return http::json(
      200, {{"seq", call.log.marks().head_seq}, {"accepted", accepted}, {"ignored", ignored}});
}

// The cursor of the request, or the 410 for one older than the kept history.
std::variant<std::int64_t, http::Response> live_cursor(const SyncCall& call,
                                                       const store::ChannelMarks& marks) {
  const auto since = cursor_of(http::single(call.query, "since"));
  // Zero is exempt because it asks for everything from the start. With an oldest_seq of 5, a
  // cursor of 4 gets the 410 and 5 passes.
  if (since > 0 && since < marks.oldest_seq)
    return http::error(410, "cursor_expired", call.context.request_id);
  return since;
}

std::string wire_text(const store::LoggedChange& change) {
  nlohmann::json data = nullptr;
  if (change.data) data = nlohmann::json::parse(*change.data);
  return text({{"entity", change.entity},
               {"id", change.id},
               {"op", change.op},
               {"data", data},
               {"updatedAt", change.updated_at},
               {"origin", change.origin}});
}

http::Response pull(const SyncCall& call) {
  // Taken before the rows are read, so head_seq cannot cover a change the rows do not show.
  const auto marks = call.log.marks();
  const auto since = live_cursor(call, marks);
  if (auto* expired = std::get_if<http::Response>(&since)) return *expired;
  const auto limit = page_size_of(http::single(call.query, "limit"), call.limits.page_default,
                                  call.limits.push_max);
  // One row beyond the limit tells whether more follow without a second query.
  const auto rows = call.log.newest_after(std::get<std::int64_t>(since), limit + 1);
  std::string body = "{\"changes\":[";
  std::int64_t included = 0;
  std::int64_t last_seq = 0;
  bool more = false;
  for (const auto& row : rows) {
    const auto item = wire_text(row);
    // A page holds at least one change; one push body bounds its size.
    const bool full =
        included == limit ||
        (included > 0 && body.size() + item.size() + 1 + kPageEnvelope > call.limits.body_max);
    if (full) {
      more = true;
      break;
    }
    if (included++ > 0) body += ',';
    body += item;
    last_seq = row.seq;
  }
  // A cut page resumes after the last row it sent; a complete one jumps to the head. With limit 2
  // over seqs 1 to 5, the pages end at 2, 4 and 5.
  const auto next = more ? last_seq : marks.head_seq;
  body += "],\"seq\":" + std::to_string(next) + ",\"hasMore\":" + (more ? "true" : "false") + "}";
  return {200, "application/json", std::move(body), {}};
}

http::Response deletions(const SyncCall& call) {
  // Read with cursor_of rather than live_cursor, so a cursor that pull refuses with 410 still
  // works here.
  const auto since = cursor_of(http::single(call.query, "since"));
  const auto limit = page_size_of(http::single(call.query, "limit"), call.limits.page_default,
                                  call.limits.push_max);
  auto rows = call.log.deletions_after(since, limit + 1);
  nlohmann::json next = nullptr;
  if (static_cast<std::int64_t>(rows.size()) > limit) {
    // Drops the extra row, then takes the cursor from the last row kept. A limit of at least 1
    // leaves one to read: with limit 2 and seqs 3, 4 and 5, `next` is 4.
    rows.pop_back();
    next = rows.back().seq;
  }
  auto records = nlohmann::json::array();
  for (const auto& r : rows) {
    records.push_back(
        {{"entity", r.entity}, {"id", r.id}, {"deletedAt", r.deleted_at}, {"seq", r.seq}});
  }
  return http::json(200, {{"records", records}, {"next", next}});
}

http::Response count(const SyncCall& call) {
  const auto since = live_cursor(call, call.log.marks());
  if (auto* expired = std::get_if<http::Response>(&since)) return *expired;
  const auto counted = call.log.count_after(std::get<std::int64_t>(since));
  return http::json(200, {{"changes", counted.changes}, {"tasks", counted.tasks}});
}

SyncHandler handler_of(ChannelOp op) {
  switch (op) {
    case ChannelOp::push:
      return push;
    case ChannelOp::pull:
      return pull;
    case ChannelOp::deletions:
      return deletions;
    case ChannelOp::count:
      return count;
  }
  return count;
}

http::Handler sync_route(ChannelOp op, AuthMode mode, const SyncLimits& limits) {
  // Captures by value, since the handler runs after this function has returned and `limits` is a
  // reference.
  return [op, mode, limits](const http::Request& request, http::Context& context) {
    const auto channel = channel_of(request, context, mode);
    if (!channel) return http::error(401, "invalid_token", context.request_id);
    return channel_call(op, *channel, request, context, limits);
  };
}

}  // namespace

http::Response channel_call(ChannelOp op, const std::string& channel, const http::Request& request,
                            http::Context& context, const SyncLimits& limits) {
  const auto query = http::parse_form(request.query);
  if (!query) return http::error(400, "invalid_request", context.request_id);
  const auto proto = http::single(*query, "proto");
  // A request without "proto" is accepted; one that names it must say 2.
  if (proto && *proto != "2") return http::error(400, "proto_unsupported", context.request_id);
  store::SyncLog log(context.store, channel);
  return handler_of(op)({log, *query, request, context, limits});
}

SyncLimits sync_limits_from_k() {
  SyncLimits limits;
  limits.push_max = static_cast<std::int64_t>(k::number("serverPushCap"));
  // Mebibytes to bytes: 4 gives 4194304. The cast comes first, so a fraction would be dropped
  // before multiplying.
  limits.body_max = static_cast<std::size_t>(k::number("serverSyncBodyMaxMb")) * 1024 * 1024;
  limits.page_default = static_cast<std::int64_t>(k::number("syncPushChunk"));
  return limits;
}

nlohmann::json sync_capability(const SyncLimits& limits) {
  auto entities = nlohmann::json::array();
  for (const auto& entity : kEntities) entities.push_back(std::string(entity.name));
  return {{"proto", 2},
          {"entities", entities},
          {"tombstones", true},
          {"deletions", true},
          {"count", true},
          {"paginated", true},
          {"pageLimitMax", limits.push_max}};
}

void add_sync_routes(http::Router& router, AuthMode mode, const SyncLimits& limits) {
  // Push alone passes a body cap; it is the same number pull uses to bound its answer.
  router.add(
      {"POST", "/api/sync/push", sync_route(ChannelOp::push, mode, limits), limits.body_max});
  router.add({"GET", "/api/sync/pull", sync_route(ChannelOp::pull, mode, limits)});
  router.add({"GET", "/api/sync/deletions", sync_route(ChannelOp::deletions, mode, limits)});
  router.add({"GET", "/api/sync/count", sync_route(ChannelOp::count, mode, limits)});
}

}  // namespace server::sync
