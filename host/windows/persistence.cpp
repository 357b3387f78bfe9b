// Restoring and saving window frames through the window-state file.
#include "host/windows/persistence.hpp"

#include "host/windows/geometry.hpp"
#include "host/windows/screens.hpp"

namespace windows {
namespace {

using window_state::Entry;

// Null when no store was set up; the callers then skip reading or saving.
std::shared_ptr<window_state::Store> store_of(framework::App& app) {
  return app.state<window_state::Store>();
}

}  // namespace

// Without a usable file path no store is registered, and windows simply open without remembered
// frames.
void manage_window_state(framework::App& app) {
  if (auto path = window_state::file_path(app.options().identifier)) {
    app.manage(std::make_shared<window_state::Store>(*path));
  }
}

std::optional<Entry> saved_entry(framework::App& app, const std::string& label) {
  auto store = store_of(app);
  // The capture window is never remembered: reading, restoring and saving all leave it out.
  if (label == "capture" || !store) return std::nullopt;
  return store->read(label);
}

void restore_window(framework::App& app, framework::Window& window,
                    const std::optional<Entry>& entry) {
  if (!entry || window.label() == "capture") return;
  // The size is applied first and survives even when the position is turned down below.
  window.set_size(entry->width, entry->height);
  const geometry::Rect frame{static_cast<double>(entry->x), static_cast<double>(entry->y),
                             static_cast<double>(entry->width), static_cast<double>(entry->height)};
  // A frame the user could not grab again keeps only its size.
  if (!geometry::title_strip_reachable(frame, screens_of(app), kTitleStripPx)) return;
  (void)window.set_position(entry->x, entry->y);  // a display without placement keeps its own
  // This call is a toggle, so the check keeps it from undoing a window that is already maximized.
  // It comes last, after the normal frame is in place.
  if (entry->maximized && !window.is_maximized()) window.toggle_maximize();
}

framework::Result<void, host::CmdError> save_window(framework::App& app,
                                                    framework::Window& window) {
  auto store = store_of(app);
  if (!store || window.label() == "capture") return {};
  const auto frame = window.last_frame();
  // A missing or empty frame counts as success and leaves the stored entry as it was, rather than
  // overwriting it with a useless size.
  if (!frame || frame->width <= 0 || frame->height <= 0) return {};
  const Entry entry{frame->x, frame->y, frame->width, frame->height, window.is_maximized()};
  auto saved = store->save(window.label(), entry);
  if (!saved) return framework::err(host::CmdError{"internal", saved.error()});
  return {};
}

// Goes on after a failure so that one bad entry doesn't cost the other windows their frames. Only
// the first error is returned.
framework::Result<void, host::CmdError> save_all_windows(framework::App& app) {
  framework::Result<void, host::CmdError> first = {};
  for (const auto& label : app.labels()) {
    framework::Window* w = app.window(label);
    // A label may have no window to look up; it is skipped without an error.
    if (!w) continue;
    auto saved = save_window(app, *w);
    if (!saved && first.ok()) first = saved;
  }
  return first;
}

}  // namespace windows
