// Attachment commands: arguments decoded here, the work done by `Attachments`.
#include "plugins/nivora-db/attachment_commands.hpp"

#include <string>

#include "plugins/nivora-db/plugin.hpp"
#include "plugins/nivora-db/root/utf8.hpp"

namespace nivora_db {

namespace {

// For example, "maxBytes" with "missing field" gives "invalid args `maxBytes`: missing field".
Refusal refuse(const char* key, const char* why) {
  return Refusal{std::string("invalid args `") + key + "`: " + why};
}

// Parsed JSON holds non-negative integers as unsigned, which the first test takes. The second
// admits values stored as signed, such as an int set from C++. -1, 5.0 and "5" are all refused.
Arg<std::uint64_t> req_u64(nlohmann::json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end()) return {refuse(key, "missing field")};
  if (it->is_number_unsigned()) return {it->get<std::uint64_t>()};
  if (it->is_number_integer() && it->get<std::int64_t>() >= 0) {
    return {static_cast<std::uint64_t>(it->get<std::int64_t>())};
  }
  return {refuse(key, "expected an unsigned integer")};
}

// A block of bytes sent as a list of byte values.
Arg<std::string> req_bytes(nlohmann::json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end()) return {refuse(key, "missing field")};
  if (!it->is_array()) return {refuse(key, "expected a list of byte values")};
  std::string bytes;
  bytes.reserve(it->size());
  for (const auto& v : *it) {
    // The type test comes first so that `get` does not meet a string, and the range test comes
    // before the cast: 255 is kept as one byte, while 256 is refused and does not wrap to 0. One
    // bad value refuses the whole list.
    if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 255) {
      return {refuse(key, "expected a list of byte values")};
    }
    bytes.push_back(static_cast<char>(v.get<std::int64_t>()));
  }
  return {std::move(bytes)};
}

// The caller picks the key for the path: an import answers "localPath", written bytes answer
// "path". The path goes through `utf8::lossy` because a file name may hold bytes that are not
// UTF-8, which JSON text cannot carry.
nlohmann::json file_json(const ImportedFile& file, const char* path_key) {
  nlohmann::json out = nlohmann::json::object();
  out[path_key] = utf8::lossy(file.local_path);
  out["sizeBytes"] = file.size_bytes;
  return out;
}

}  // namespace

// Decoding happens at once and the work later, when the returned Operation runs; the other
// commands here follow the same pattern. The Operation owns copies of the arguments but only
// refers to `state`, which must outlive it.
Decoded attachment_import_cmd(DbState& state, nlohmann::json& args) {
  auto source = req_string(args, "sourcePath");
  auto id = req_string(args, "attachmentId");
  auto name = req_string(args, "originalName");
  auto max = req_u64(args, "maxBytes");
  // `value_of` may be used only past this point, since a refused argument holds no value.
  if (auto refused = first_refusal(source, id, name, max)) return *refused;
  ImportRequest request{value_of(source), value_of(id), value_of(name), value_of(max)};
  return Operation([&state, request]() -> DbResult<JsonText> {
    auto r = state.attachments.import_granted(request, state.attach_progress);
    if (!r) return std::move(r).error();
    return text_of(file_json(r.value(), "localPath"));
  });
}

Decoded attachment_cancel_cmd(DbState& state, nlohmann::json& args) {
  auto id = req_string(args, "attachmentId");
  if (auto refused = first_refusal(id)) return *refused;
  return Operation([&state, id = value_of(id)]() -> DbResult<JsonText> {
    // Answers null whether or not such an import is running. The import itself reports the
    // cancellation, through its own answer.
    state.attachments.cancel(id);
    return JsonText{"null"};
  });
}

Decoded attachment_write_bytes_cmd(DbState& state, nlohmann::json& args) {
  auto id = req_string(args, "attachmentId");
  auto name = req_string(args, "name");
  auto bytes = req_bytes(args, "bytes");
  if (auto refused = first_refusal(id, name, bytes)) return *refused;
  return Operation([&state, id = value_of(id), name = value_of(name),
                    bytes = value_of(bytes)]() -> DbResult<JsonText> {
    // The size limit is applied inside `write_bytes`, after the whole list has been decoded.
    auto r = state.attachments.write_bytes(id, name, bytes);
    if (!r) return std::move(r).error();
    return text_of(file_json(r.value(), "path"));
  });
}

Decoded attachment_stat_cmd(DbState& state, nlohmann::json& args) {
  auto path = req_string(args, "localPath");
  if (auto refused = first_refusal(path)) return *refused;
  return Operation([&state, path = value_of(path)]() -> DbResult<JsonText> {
    auto r = state.attachments.stat(path);
    if (!r) return std::move(r).error();
    // Two levels: an error is a failed or out-of-scope lookup, while an empty value means there is
    // no regular file at the path and answers null. The size in decimal digits is already valid
    // JSON.
    return r.value() ? JsonText{std::to_string(*r.value())} : JsonText{"null"};
  });
}

Decoded attachment_remove_cmd(DbState& state, nlohmann::json& args) {
  auto path = req_string(args, "localPath");
  if (auto refused = first_refusal(path)) return *refused;
  return Operation([&state, path = value_of(path)]() -> DbResult<JsonText> {
    if (auto r = state.attachments.remove(path); !r) return std::move(r).error();
    return JsonText{"null"};
  });
}

Decoded attachment_sweep_cmd(DbState& state, nlohmann::json& args) {
  auto ids = req_strings(args, "liveIds");
  if (auto refused = first_refusal(ids)) return *refused;
  return Operation([&state, ids = value_of(ids)]() -> DbResult<JsonText> {
    // The number of files removed is not passed on to the page.
    if (auto r = state.attachments.sweep(ids); !r) return std::move(r).error();
    return JsonText{"null"};
  });
}

}  // namespace nivora_db
