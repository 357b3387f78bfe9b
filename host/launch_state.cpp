// Parsing the launch arguments into the launch state.
#include "host/launch_state.hpp"

namespace host {

LaunchArgs parse_launch_args(const std::vector<std::string>& args) {
  LaunchArgs out;
  for (const auto& a : args) {
    if (a == "--quit")
      out.quit = true;
    else if (a == "--hidden")
      out.hidden = true;
    else if (a == "--safe-mode")
      out.safe_mode = true;
    else if (a == "--capture" || a == "--compact" || a == "--timer")
      out.opener = a.substr(2);
    else if (a.rfind("nivora:", 0) == 0)
      out.url = a;
  }
  return out;
}

LaunchState launch_state_of(const LaunchArgs& args) {
  return {args, args.hidden || args.opener.has_value() || args.url.has_value()};
}

}  // namespace host
