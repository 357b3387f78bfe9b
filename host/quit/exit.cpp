// Quit and relaunch: check the journal, save window state, then end.
#include "host/quit/exit.hpp"

#include <spawn.h>

#include <cerrno>
#include <cstring>

#include "host/quit/handshake.hpp"

// Passed to posix_spawn below so that the child inherits this process's environment; POSIX leaves
// the declaration to the program.
extern char** environ;

namespace quit {
namespace {

// The journal goes first: if it cannot be read, the error returns before any window state is
// written, and neither caller has released or flagged anything yet.
framework::Result<void, host::CmdError> prepare(const ExitSteps& steps) {
  if (auto journal = steps.check_journal(); !journal) return journal;
  return steps.save_window_state();
}

}  // namespace

framework::Result<void, host::CmdError> app_quit(const ExitSteps& steps) {
  if (auto ready = prepare(steps); !ready) return ready;
  set_quitting();
  steps.exit(0);
  return {};
}

framework::Result<void, host::CmdError> app_relaunch(const ExitSteps& steps,
                                                     const std::vector<std::string>& args) {
  const bool plain = args.empty();
  const bool safe = args.size() == 1 && args[0] == "--safe-mode";
  if (!plain && !safe) {
    return framework::err(host::CmdError{"invalidArgument", "unsupported relaunch arguments"});
  }
  if (auto ready = prepare(steps); !ready) return ready;
  // Released before the spawn, so that the new process does not find the instance still held.
  steps.release_instance();
  if (auto started = steps.spawn(args); !started) {
    // The program stays open, so it stays the one instance.
    steps.reclaim_instance();
    return framework::err(host::CmdError{"internal", started.error()});
  }
  set_quitting();
  steps.exit(0);
  return {};
}

framework::Result<void, std::string> spawn_detached(const std::string& path,
                                                    const std::vector<std::string>& args) {
  // The entries point into path and args, which outlive the call. One argument gives three
  // entries: the path, the argument and the null that ends the list.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(path.c_str()));
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t child = 0;
  // posix_spawn returns the error number itself, so errno is not consulted.
  const int failed = posix_spawn(&child, path.c_str(), nullptr, nullptr, argv.data(), environ);
  if (failed != 0) return framework::err("spawn " + path + ": " + std::strerror(failed));
  return {};
}

}  // namespace quit
