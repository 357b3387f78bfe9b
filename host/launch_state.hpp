// The launch arguments this process was started with, kept for its life,
// and the parser a second start's arguments go through too.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace host {

enum class LaunchIdentity { release, dev, e2e };

struct LaunchArgs {
  LaunchIdentity identity = LaunchIdentity::release;
  std::string scheme = "nivora";
  bool hidden = false;
  std::optional<std::string> opener;  // "capture", "compact" or "timer"
  bool quit = false;
  bool safe_mode = false;
  std::optional<std::string> url;  // the accepted deep link, as written
  bool link_rejected = false;
  std::string os_layout_dir = "ltr";
};

struct LaunchState {
  LaunchArgs args;
  bool start_hidden = false;
};

namespace launch {

/// The deep-link scheme of an identity.
std::string scheme_of(LaunchIdentity identity);
/// "dev" for an identifier longer than three bytes ending in ".dev", else release.
LaunchIdentity identity_of(const std::string& identifier);

/// Parses a command line, program path first. Never fails: unknown
/// arguments are ignored and a refused link only sets link_rejected.
LaunchArgs parse(const std::vector<std::string>& argv, LaunchIdentity identity,
                 const std::string& os_layout_dir);

/// The nine keys, in their order.
nlohmann::ordered_json to_json(const LaunchArgs& args);

}  // namespace launch

/// The arguments after the program name, for the release identity.
LaunchArgs parse_launch_args(const std::vector<std::string>& args);
LaunchState launch_state_of(const LaunchArgs& args);

}  // namespace host
