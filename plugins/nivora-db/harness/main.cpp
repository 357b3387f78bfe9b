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

nlohmann::json answer(nivora_db::DbState& state, const std::string& line) {
  nlohmann::json request = nlohmann::json::parse(line, nullptr, false);
  if (request.is_discarded() || !request.is_object()) {
    return {{"id", nullptr}, {"error", "the request is not a JSON object"}};
  }
  nlohmann::json out = {{"id", request.value("id", nlohmann::json())}};
  const auto cmd = request.find("cmd");
  if (cmd == request.end() || !cmd->is_string()) {
    out["error"] = "the request needs a string cmd";
    return out;
  }
  const auto found = request.find("args");
  nlohmann::json args = found == request.end() ? nlohmann::json::object() : std::move(*found);
  if (!nivora_db::is_db_command(cmd->get<std::string>())) {
    out["error"] = "unknown command " + cmd->get<std::string>();
    return out;
  }
  // Inline "pool": the harness answers one request at a time, in order.
  const nivora_db::Spawn inline_spawn = [](std::function<void()> task) { task(); };
  const nivora_db::Reply reply =
      nivora_db::call_blocking(inline_spawn, state, cmd->get<std::string>(), std::move(args));
  if (const auto* result = std::get_if<nlohmann::json>(&reply)) {
    out["ok"] = *result;
  } else if (const auto* error = std::get_if<nivora_db::DbError>(&reply)) {
    out["error"] = nivora_db::to_json(*error);
  } else {
    out["error"] = std::get<nivora_db::Refusal>(reply).text;
  }
  return out;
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
  while (std::getline(std::cin, line)) {
    if (line.empty()) continue;
    // Replace rather than throw on a string that is not UTF-8, so one bad answer cannot end
    // the harness.
    std::cout << answer(*state.value(), line)
                     .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
              << '\n'
              << std::flush;
  }
  return 0;
}
