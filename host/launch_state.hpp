// The launch arguments this process was started with, kept for its life.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host {

/// Only what start-up needs; the launch-options module owns the full set.
struct LaunchArgs {
  bool quit = false;
  bool hidden = false;
  std::optional<std::string> opener;  // "capture", "compact" or "timer"
  std::optional<std::string> url;     // a deep link
  bool safe_mode = false;
};

struct LaunchState {
  LaunchArgs args;
  bool start_hidden = false;
};

/// Parses the arguments after the program name; unknown ones are ignored.
LaunchArgs parse_launch_args(const std::vector<std::string>& args);
LaunchState launch_state_of(const LaunchArgs& args);

}  // namespace host
