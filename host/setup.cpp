// The setup hook: launch state, the main window and its fallback.
#include "host/setup.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "host/framework/desktop_scheme.hpp"
#include "host/k/k.hpp"
#include "host/launch_state.hpp"
#include "host/tray/tray.hpp"
#include "host/windows/builder.hpp"
#include "host/windows/persistence.hpp"
#include "host/windows/reveal.hpp"
#include "host/windows/sticky_family.hpp"

namespace host {

// The monitor's height caps both the default and the smallest height, so the minimum cannot exceed
// a short screen: 700 gives 1360x700 with a minimum of 1280x700. A height of 0 means no monitor is
// known and leaves the constants as they are.
MainSizes main_sizes(double monitor_height) {
  const double w = k::number("desktopDefaultW"), h = k::number("desktopDefaultH");
  const double min_w = k::number("desktopMinW"), min_h = k::number("desktopMinH");
  const bool lower = monitor_height > 0;
  const auto px = [](double v) { return static_cast<int>(std::lround(v)); };
  return {{px(w), px(lower ? std::min(monitor_height, h) : h)},
          {px(min_w), px(lower ? std::min(monitor_height, min_h) : min_h)}};
}

framework::Result<void, std::string> setup_app(framework::App& app,
                                               const std::vector<std::string>& args) {
  std::vector<std::string> argv{"nivora"};
  argv.insert(argv.end(), args.begin(), args.end());
  const LaunchArgs launch =
      launch::parse(argv, launch::identity_of(app.options().identifier), "ltr");
  // A first start with "--quit" has no running program to end, so it asks for exit before any
  // window is built and reports success.
  if (launch.quit) {
    app.exit(0);
    return {};
  }
  app.manage(std::make_shared<LaunchState>(launch_state_of(launch)));
  // The file-system scope listener joins here with the database plugin.

  const MainSizes sizes = main_sizes(app.primary_monitor_height());
  framework::WindowOptions main = windows::common_builder(app, "main", "index.html?win=main");
  main.resizable = true;
  main.min_inner_size = sizes.min;
  main.inner_size = sizes.size;
  main.center = true;
  auto built = app.build_window(std::move(main));
  // This is the one failure that is passed on and ends the start; a missing tray icon below is
  // only logged.
  if (!built) return framework::err(built.error());
  built.value()->set_decorations(false);
  // Comes after the default size and centring, so a saved placement can replace them.
  windows::restore_window(app, *built.value(), windows::saved_entry(app, "main"));

  // Pages in "system" mode follow the desktop's light or dark, tray or not.
  framework::follow_desktop_scheme();
  windows::schedule_show_fallback(app, "main");
  windows::sticky_family::restore_in_background(app);
  if (auto tray = tray::create(app); !tray) {
    std::fprintf(stderr, "nivora: the tray icon could not be created: %s\n", tray.error().c_str());
  }
  return {};
}

}  // namespace host
