// The "nivora-db" plugin: its managed state, its set-up and the dispatcher of its
// commands as plain functions over JSON, so tests and the harness call it directly and
// the host only wires it to IPC.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "plugins/nivora-db/attachments/attachments.hpp"
#include "plugins/nivora-db/commands/decode.hpp"
#include "plugins/nivora-db/commands/registry.hpp"
#include "plugins/nivora-db/journal/journal.hpp"
#include "plugins/nivora-db/root/data_root.hpp"
#include "plugins/nivora-db/v1/import_folders.hpp"

namespace nivora_db {

/// The plugin's state, one per process, shared by every command.
/// Thread note: every member is safe to use from any thread.
struct DbState {
  DbState(DataRoot root, std::filesystem::path v1_root, std::filesystem::path temp_dir,
          RegistryLimits limits = {});

  DataRoot root;
  std::filesystem::path v1_root;
  std::filesystem::path temp_dir;
  /// The 1.x import folders this process made.
  ImportFolders imports;
  Journal journal;
  Registry registry;
  Attachments attachments;
  /// Where copies report progress; the host sends "attach:progress" to every window.
  /// Set before the first command.
  ProgressSink attach_progress;
};

/// The folders set-up needs, as the framework reports them.
struct SetupEnv {
  std::optional<std::filesystem::path> app_data_dir;
  std::optional<std::filesystem::path> config_dir;
  std::filesystem::path temp_dir;
};

struct DbPlugin {
  std::string name;
  bool retain = true;
  /// How long one caller statement may run; tests and the harness shorten it.
  std::chrono::milliseconds statement_time_limit = Connection::kStatementTimeLimit;

  /// Validates the data root and builds the state; creates no folder and opens no file.
  /// The error is the text that ends the application's start.
  Result<std::unique_ptr<DbState>, std::string> setup(const SetupEnv& env) const;
};

/// `retain` switches the journal's retention of failed appends on; the host passes true.
DbPlugin init_db_plugin(bool retain);

/// What a command answers: the JSON text of its result, a DbError, or a refusal of its
/// arguments (a plain text, not a DbError).
using Reply = std::variant<JsonText, DbError, Refusal>;

/// Arguments nested deeper than this are refused before any decoding.
inline constexpr std::size_t kMaxArgsDepth = 64;

bool is_db_command(std::string_view command);

/// Runs one command on the calling thread (the host calls it on its blocking pool).
/// Answers nothing for a name that is not a command of this plugin. A DbError answer
/// writes "[nivora-db] {command} failed: {code}" to standard error.
std::optional<Reply> dispatch(DbState& state, std::string_view command, nlohmann::json args);

/// Runs a decoded operation inside the failure guard (when `guarded`): an exception that
/// escapes it becomes "internal" with "{command} panicked". Writes the failure line.
Reply run_operation(std::string_view command, bool guarded, const Operation& operation);

/// Hands a function to a thread pool; the pool may drop it unrun.
using Spawn = std::function<void(std::function<void()>)>;

/// dispatch() through `spawn`, waiting for the answer. A task that never answers gives
/// "internal" with "{command} did not finish".
Reply call_blocking(const Spawn& spawn, DbState& state, const std::string& command,
                    nlohmann::json args);

}  // namespace nivora_db
