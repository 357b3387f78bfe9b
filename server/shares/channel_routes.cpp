// A share's sync channel: the personal channel's push, pull and deletions on
// the share's own log, for its active members; viewers only read.
#include <variant>

#include "server/shares/share_handlers.hpp"

namespace server::shares {

namespace {

using http::Response;

// A stopped or unknown share, or a caller no longer in it, has ended for
// that caller: 410 "share_ended" tells the app to let the share go.
std::variant<std::string, Response> role_in_channel(const ShareCall& call) {
  store::Shares shares(call.context.store);
  const auto share = shares.by_id(call.params[0]);
  if (!share || share->stopped_at) return call.error(410, "share_ended");
  const auto membership = shares.membership(share->id, call.account.id);
  if (!membership || !membership->active) return call.error(410, "share_ended");
  return membership->role;
}

Response on_channel(const ShareCall& call, sync::ChannelOp op) {
  auto role = role_in_channel(call);
  if (auto* ended = std::get_if<Response>(&role)) return *ended;
  if (op == sync::ChannelOp::push && std::get<std::string>(role) == "viewer")
    return call.error(403, "read_only");
  return sync::channel_call(op, "share:" + call.params[0], call.request, call.context,
                            call.limits.sync);
}

}  // namespace

Response channel_push(const ShareCall& call) { return on_channel(call, sync::ChannelOp::push); }

Response channel_pull(const ShareCall& call) { return on_channel(call, sync::ChannelOp::pull); }

Response channel_deletions(const ShareCall& call) {
  return on_channel(call, sync::ChannelOp::deletions);
}

}  // namespace server::shares
