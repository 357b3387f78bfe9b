// Removing a data source's replica: the file name is built from a checked
// source id, never taken from the caller as a name or a path.
#include "plugins/nivora-db/replica_commands.hpp"

#include <string>

#include "plugins/nivora-db/plugin.hpp"

namespace nivora_db {

Decoded remove_replica_cmd(DbState& state, nlohmann::json& args) {
  auto id = req_string(args, "sourceId");
  if (auto refused = first_refusal(id)) return *refused;
  return Operation([&state, id = value_of(id)]() -> DbResult<JsonText> {
    if (auto removed = state.registry.remove_replica(state.root, id); !removed) {
      return std::move(removed).error();
    }
    return JsonText{"null"};
  });
}

}  // namespace nivora_db
