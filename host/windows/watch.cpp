// Window events for the windows module.
#include "host/windows/watch.hpp"

#include <cstdio>

#include "host/windows/persistence.hpp"
#include "host/windows/reveal.hpp"
#include "host/windows/snap.hpp"
#include "host/windows/sticky_family.hpp"
#include "host/windows/window_commands.hpp"

namespace windows {

void watch(framework::App& app, framework::Window& window, const framework::WindowEvent& event) {
  using Kind = framework::WindowEvent::Kind;
  const std::string label = window.label();
  if (event.kind == Kind::moved) {
    const snap::Schedule after = [](std::chrono::milliseconds delay, std::function<void()> fn) {
      framework::App::post_after(delay, std::move(fn));
    };
    snap::on_moved(snap::followers(), label, after, [&app, label] {
      // The re-snap's failure is dropped: the next move tries again.
      if (framework::Window* w = app.window(label)) (void)snap_window(app, *w);
    });
  } else if (event.kind == Kind::destroyed) {
    sticky_family::closed(app, label);
    snap::followers().forget(label);
    forget_unfocused(label);
    // The main window's frame is saved on quit; capture's never.
    if (label != "main" && label != "capture") {
      if (auto saved = save_window(app, window); !saved) {
        std::fprintf(stderr, "nivora: window state of %s not saved: %s\n", label.c_str(),
                     saved.error().message.c_str());
      }
    }
  }
}

}  // namespace windows
