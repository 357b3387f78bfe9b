// The app's side of "oauth_flow": the real opener, events to every window
// and the libcurl token client.
#pragma once

#include <nlohmann/json.hpp>

#include "host/framework/app.hpp"
#include "host/oauth/flow_command.hpp"

namespace oauth {

/// Runs "oauth_flow" for `req` (already checked by the command table); main
/// thread. `respond` gets the tokens or the error record.
void answer_flow(framework::App& app, const nlohmann::json& req, framework::Responder respond);

}  // namespace oauth
