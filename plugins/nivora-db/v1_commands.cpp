// 1.x import commands: arguments decoded here, the work done by the `v1` module.
#include "plugins/nivora-db/v1_commands.hpp"

#include <chrono>
#include <string>

#include "plugins/nivora-db/plugin.hpp"
#include "plugins/nivora-db/root/utf8.hpp"
#include "plugins/nivora-db/v1/v1.hpp"

namespace nivora_db {

namespace {

// Wall-clock milliseconds since the Unix epoch. A system clock set before 1970 counts as 0, so the
// copy is never handed a negative time.
std::int64_t now_ms() {
  const auto since = std::chrono::system_clock::now().time_since_epoch();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
  return ms < 0 ? 0 : static_cast<std::int64_t>(ms);
}

// Linux paths are plain bytes that need not be UTF-8, while JSON text must be, so paths go through
// this before they enter a reply.
std::string lossy(const std::filesystem::path& path) { return utf8::lossy(path.native()); }

}  // namespace

Decoded probe_v1_store_cmd(DbState& state, nlohmann::json&) {
  return Operation([&state]() -> DbResult<JsonText> {
    const auto store = v1::probe(state.v1_root);
    // Having no 1.x store is a normal answer here, given as null; copy_file reports the same state
    // as an error.
    if (!store) return JsonText{"null"};
    return text_of(nlohmann::json{{"path", lossy(store->path)},
                                  {"sizeBytes", store->size_bytes},
                                  {"modifiedAt", store->modified_at}});
  });
}

Decoded copy_file_cmd(DbState& state, nlohmann::json&) {
  return Operation([&state]() -> DbResult<JsonText> {
    auto r = v1::copy_stable(state.v1_root, state.imports, now_ms());
    if (!r) return std::move(r).error();
    const v1::V1Copy& copy = r.value();
    return text_of(nlohmann::json{{"tempDir", lossy(copy.temp_dir)},
                                  {"dbPath", lossy(copy.db_path)},
                                  {"walCopied", copy.wal_copied},
                                  {"attempts", copy.attempts}});
  });
}

Decoded copy_v1_attachments_cmd(DbState& state, nlohmann::json& args) {
  auto names = req_strings(args, "names");
  if (auto refused = first_refusal(names)) return *refused;
  // The names are captured by value, while state is only referenced and so must outlive the
  // returned Operation.
  return Operation([&state, names = value_of(names)]() -> DbResult<JsonText> {
    auto r = v1::copy_attachments(state.v1_root, state.root.attachments_dir(), names);
    if (!r) return std::move(r).error();
    return text_of(nlohmann::json{{"copied", r.value().copied}, {"missing", r.value().missing}});
  });
}

Decoded remove_temp_cmd(DbState& state, nlohmann::json& args) {
  auto dir = req_string(args, "tempDir");
  if (auto refused = first_refusal(dir)) return *refused;
  return Operation([&state, dir = value_of(dir)]() -> DbResult<JsonText> {
    // state.imports is the same object copy_file_cmd hands to copy_stable, so a copy and its
    // removal belong on the same DbState.
    if (auto r = v1::remove_temp(state.imports, dir); !r) return std::move(r).error();
    return JsonText{"null"};
  });
}

}  // namespace nivora_db
