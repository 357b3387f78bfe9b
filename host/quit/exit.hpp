// The two ways the program ends on request: quit and relaunch.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "host/cmd_error.hpp"
#include "host/framework/result.hpp"

namespace quit {

using Step = std::function<framework::Result<void, host::CmdError>()>;

/// What ending the program touches; start-up gives the real ones, tests fakes.
struct ExitSteps {
  Step check_journal;      // the failed-writes journal can be read
  Step save_window_state;  // size, position and maximised state of every window
  /// Starts the running executable anew with exactly these arguments.
  std::function<framework::Result<void, std::string>(const std::vector<std::string>&)> spawn;
  /// Lets go of the single-instance socket and lock, and takes them back.
  std::function<void()> release_instance;
  std::function<void()> reclaim_instance;
  std::function<void(int)> exit;
};

framework::Result<void, host::CmdError> app_quit(const ExitSteps& steps);
framework::Result<void, host::CmdError> app_relaunch(const ExitSteps& steps,
                                                     const std::vector<std::string>& args);

/// Starts `path` with `args` (argv[0] set to `path`), detached: no handles kept.
framework::Result<void, std::string> spawn_detached(const std::string& path,
                                                    const std::vector<std::string>& args);

}  // namespace quit
