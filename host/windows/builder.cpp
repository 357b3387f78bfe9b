// common_builder: hidden, undecorated, first-frame coloured, guarded windows.
#include "host/windows/builder.hpp"

#include <atomic>

#include "host/first_frame/first_frame.hpp"
#include "host/nav.hpp"
#include "host/windows/capture.hpp"
#include "host/windows/reveal.hpp"

namespace windows {
namespace {

std::atomic<bool> main_loaded{false};

framework::Opener& opener_of(framework::App& app) {
  // Start-up manages the opener before any window exists.
  return *app.state<framework::Opener>();
}

}  // namespace

void on_main_page_load(framework::App& app, framework::Window& window) {
  // The label is tested first, so another window's load leaves the flag alone. The exchange lets
  // one load of "main" through; a later reload neither reveals the window again nor starts a
  // second capture creation.
  if (window.label() != "main" || main_loaded.exchange(true)) return;
  // A failed reveal leaves the fallback or the status item to show it.
  (void)reveal_window(app, window);
  if (auto probe = app.state<FirstShowProbe>()) probe->notify();
  create_capture_after_main(app);
}

framework::WindowOptions common_builder(framework::App& app, const std::string& label,
                                        const std::string& url) {
  const auto locale = framework::system_locale();
  const auto start =
      first_frame::window_start(framework::data_root(app.options().identifier), locale);
  framework::WindowOptions o;
  o.label = label;
  o.url = url;
  o.decorated = false;
  o.background = start.background;
  o.lang = start.lang;
  // False for "main", true for every other label.
  o.accept_first_mouse = label != "main";
  if (auto script = desktop_os::script("linux", locale, label, false)) {
    o.init_scripts.push_back(*script);
  }
  // The handlers hold the app by reference and run long after this function returns, so the app
  // must outlive the windows built from these options.
  o.navigation_handler = [&app](const std::string& target) {
    return nav::navigation_guard(target, opener_of(app));
  };
  o.new_window_handler = [&app](const std::string& target) {
    nav::new_window_guard(target, opener_of(app));
  };
  o.page_load_handler = [&app](framework::Window& w) { on_main_page_load(app, w); };
  return o;
}

}  // namespace windows
