// Removing a data source's replica: the file name is built from a checked
// source id, never taken from the caller as a name or a path.
#include "plugins/nivora-db/replica_commands.hpp"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "plugins/nivora-db/plugin.hpp"

namespace nivora_db {

namespace {

namespace fs = std::filesystem;

bool is_replica_id(std::string_view id) {
  if (id == "online") return true;
  if (id.size() < 4 || id.size() > 16 || id.substr(0, 3) != "ds_") return false;
  for (const char c : id.substr(3)) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z'))) return false;
  }
  return true;
}

}  // namespace

Decoded remove_replica_cmd(DbState& state, nlohmann::json& args) {
  auto id = req_string(args, "sourceId");
  if (auto refused = first_refusal(id)) return *refused;
  return Operation([&state, id = value_of(id)]() -> DbResult<JsonText> {
    if (!is_replica_id(id)) {
      return DbError::make(ErrorCode::invalid_argument, "remove_replica: not a replica's source id");
    }
    auto file = state.root.db_file("nivora-src-" + id + ".db");
    if (!file) return std::move(file).error();
    // The database goes last: a write-ahead log left beside a new empty database would be
    // replayed into it, and a database left alone is at worst its last checkpoint.
    for (const std::string_view suffix : {"-wal", "-shm", "-journal", ""}) {
      const fs::path path = file.value().native() + std::string(suffix);
      if (std::remove(path.c_str()) != 0) {
        const int err = errno;
        if (err != ENOENT) return DbError::io("remove_replica: " + path.string(), err);
      }
    }
    return JsonText{"null"};
  });
}

}  // namespace nivora_db
