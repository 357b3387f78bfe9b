// nivora-db-harness: the plugin behind a line protocol, for tests that need the real
// plugin on a real SQLite without the host. A test tool; never installed.
//
// Usage: nivora-db-harness --data-root DIR [--config-dir DIR] [--temp-dir DIR]
//                          [--statement-time-limit-ms N]
//   The data root may come from NIVORA_DB_DATA_ROOT instead; the configuration folder
//   defaults to $XDG_CONFIG_HOME or ~/.config, the temporary folder to $TMPDIR or /tmp.
//
// Stdin: one JSON request per line, {"id": any, "cmd": "open", "args": {...}}.
// Stdout: one JSON line per request, in order, echoing "id":
//   {"id": ..., "ok": <result>}            the command's result (null for void commands)
//   {"id": ..., "error": {"code", "message", "statementIndex"?, "sqliteCode"?}}
//   {"id": ..., "error": "<text>"}         arguments refused, unknown command, bad line
// These are the values an IPC call resolves or rejects with. Failure lines
// "[nivora-db] {cmd} failed: {code}" go to stderr. The process ends at end of input.
#include <cstdlib>
#include <iostream>
#include <string>

#include <nlohmann/json.hpp>

#include "host/common/json_reader.hpp"
#include "plugins/nivora-db/plugin.hpp"

namespace {

namespace fs = std::filesystem;

std::optional<fs::path> env_path(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr || *value == '\0') return std::nullopt;
  return fs::path(value);
}

nivora_db::SetupEnv env_from(int argc, char** argv) {
  nivora_db::SetupEnv env;
  env.app_data_dir = env_path("NIVORA_DB_DATA_ROOT");
  env.config_dir = env_path("XDG_CONFIG_HOME");
  if (!env.config_dir) {
    if (auto home = env_path("HOME")) env.config_dir = *home / ".config";
  }
  env.temp_dir = env_path("TMPDIR").value_or(fs::path("/tmp"));
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--data-root") env.app_data_dir = fs::path(argv[i + 1]);
    if (flag == "--config-dir") env.config_dir = fs::path(argv[i + 1]);
    if (flag == "--temp-dir") env.temp_dir = fs::path(argv[i + 1]);
  }
  return env;
}

// One request line may be this long; past it the line is refused unread.
constexpr std::size_t kMaxLineBytes = std::size_t{64} << 20;

std::string dump(const nlohmann::json& value) {
  return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The answer line: {"id": ..., "ok": <result>} or {"id": ..., "error": ...}, with the
// result's text placed as it is rather than parsed and written again.
std::string line_of(const nlohmann::json& id, const char* outcome, const std::string& text) {
  std::string out = "{\"id\":" + dump(id) + ",\"" + outcome + "\":";
  out.reserve(out.size() + text.size() + 1);
  out += text;
  out += '}';
  return out;
}

std::string error_line(const nlohmann::json& id, const std::string& text) {
  return line_of(id, "error", dump(nlohmann::json(text)));
}

std::string answer(nivora_db::DbState& state, std::string_view line) {
  auto parsed = common::read_json(line, {.max_depth = common::kDefaultJsonLimits.max_depth,
                                         .max_bytes = kMaxLineBytes});
  if (!parsed) return error_line(nullptr, "the request is not JSON: " + parsed.error());
  nlohmann::json& request = parsed.value();
  if (!request.is_object()) return error_line(nullptr, "the request is not a JSON object");
  const auto found_id = request.find("id");
  const nlohmann::json id = found_id == request.end() ? nlohmann::json() : std::move(*found_id);
  const auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->is_string()) {
    return error_line(id, "the request needs a string cmd");
  }
  const std::string command = cmd->get<std::string>();
  const auto found = request.find("args");
  nlohmann::json args = found == request.end() ? nlohmann::json::object() : std::move(*found);
  if (!nivora_db::is_db_command(command)) return error_line(id, "unknown command " + command);
  // Inline "pool": the harness answers one request at a time, in order.
  const nivora_db::Spawn inline_spawn = [](std::function<void()> task) { task(); };
  nivora_db::Reply reply = nivora_db::call_blocking(inline_spawn, state, command, std::move(args));
  if (auto* result = std::get_if<nivora_db::JsonText>(&reply)) {
    return line_of(id, "ok", result->text);
  }
  if (const auto* error = std::get_if<nivora_db::DbError>(&reply)) {
    return line_of(id, "error", dump(nivora_db::to_json(*error)));
  }
  return error_line(id, std::get<nivora_db::Refusal>(reply).text);
}

// Reads one line into `line`, keeping at most `limit` bytes of it; answers false at the
// end of input. `overlong` tells whether bytes were dropped.
bool read_line(std::istream& in, std::string& line, std::size_t limit, bool& overlong) {
  line.clear();
  overlong = false;
  std::streambuf* buf = in.rdbuf();
  for (;;) {
    const int c = buf->sbumpc();
    if (c == std::char_traits<char>::eof()) return !line.empty() || overlong;
    if (c == '\n') return true;
    if (line.size() < limit) {
      line.push_back(static_cast<char>(c));
    } else {
      overlong = true;
    }
  }
}

// The statement time limit, when --statement-time-limit-ms gives one.
std::optional<std::chrono::milliseconds> time_limit_from(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::string(argv[i]) == "--statement-time-limit-ms") {
      return std::chrono::milliseconds(std::atoll(argv[i + 1]));
    }
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  nivora_db::DbPlugin plugin = nivora_db::init_db_plugin(true);
  if (auto limit = time_limit_from(argc, argv)) plugin.statement_time_limit = *limit;
  auto state = plugin.setup(env_from(argc, argv));
  if (!state) {
    std::cerr << "nivora-db-harness: " << state.error() << "\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  std::string line;
  bool overlong = false;
  while (read_line(std::cin, line, kMaxLineBytes, overlong)) {
    if (line.empty() && !overlong) continue;
    const std::string out =
        overlong ? error_line(nullptr, "the request is over " + std::to_string(kMaxLineBytes) +
                                           " bytes")
                 : answer(*state.value(), line);
    std::cout << out << '\n' << std::flush;
  }
  return 0;
}
