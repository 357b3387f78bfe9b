// The seven commands of the "nivora-session" plugin over JSON arguments, so that
// tests call them directly and the host only wires them to IPC.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

#include "plugins/nivora-session/session_store.hpp"

namespace nivora_session {

inline constexpr std::string_view kPluginName = "nivora-session";

struct Answer {
  bool ok = false;
  /// The state, null, the argument error's text or the error value "invalid_proof".
  nlohmann::ordered_json value;
};

/// Decodes strictly (integers only, in range; texts and booleans as typed): a
/// request that does not decode is refused with its argument error and changes
/// nothing. The host verifies no unlock proof: every token is "invalid_proof".
Answer answer(SessionStore& store, std::string_view command, const nlohmann::json& args);

}  // namespace nivora_session
