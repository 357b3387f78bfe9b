// The host's IPC command table.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/args.hpp"
#include "host/cmd_error.hpp"
#include "host/framework/app.hpp"

namespace host {

struct CommandContext {
  framework::App* app = nullptr;  // null only in unit tests
  std::string label;              // the calling window
};

using Handler = std::function<framework::Result<nlohmann::json, CmdError>(
    CommandContext&, const nlohmann::json& args)>;

/// A handler that answers later, from any thread, through `respond`. Runs on
/// the main thread; what it starts runs where it chooses.
using DeferredHandler =
    std::function<void(CommandContext&, const nlohmann::json& args, framework::Responder respond)>;

struct CommandEntry {
  CommandSpec spec;
  bool async = false;  // runs on the blocking pool instead of the main thread
  Handler handler;
  DeferredHandler deferred = nullptr;  // when set, used instead of `handler`
};

/// The 21 host commands.
const std::vector<CommandEntry>& command_table();
/// Exact, case-sensitive match; null for an unknown name.
const CommandEntry* find_command(std::string_view name);

/// Answers one invocation: refuses what the caller's label may not call,
/// then dispatches to the plugin or the table. Main thread.
void host_invoke_handler(framework::App& app, framework::Invocation call);

}  // namespace host
