// windows::open: the checks, the existing window, the build and placement.
#include "host/windows/open.hpp"

#include <cmath>
#include <mutex>

#include "host/k/k.hpp"
#include "host/launch_state.hpp"
#include "host/windows/builder.hpp"
#include "host/windows/on_main.hpp"
#include "host/windows/persistence.hpp"
#include "host/windows/placement.hpp"
#include "host/windows/reveal.hpp"
#include "host/windows/role_window.hpp"
#include "host/windows/screens.hpp"
#include "host/windows/sticky_family.hpp"

namespace windows {
namespace {

using framework::Window;
using R = framework::Result<OpenedWindow, host::CmdError>;

host::CmdError fail(const char* code, const char* message) { return {code, message}; }

// Rounds halves away from zero, since the toolkit's sizes are whole pixels.
int px(double v) { return static_cast<int>(std::lround(v)); }

// Handles a repeated request for a window that is already open. A timer takes the focus only when
// the request says so; other roles always take it. The false in the result tells the caller that
// nothing was built.
R bring_forward(framework::App& app, Window& w, const WindowOpenRequest& req,
                const std::string& label) {
  w.unminimize();
  w.show();
  if (req.role != Role::timer || req.focus) w.focus();
  app.emit_to(label, "win:highlight", {{"v", 1}});
  return OpenedWindow{label, false};
}

// Merges the request with the role's fixed traits. The sizes are logical pixels here, unlike the
// physical ones used for placement later.
framework::WindowOptions options_for(framework::App& app, const WindowOpenRequest& req,
                                     const RoleWindow& role, const std::string& label) {
  auto o = common_builder(app, label, labels::url_of(req.role, req.id));
  o.title = req.title;
  o.resizable = role.resizable;
  o.minimizable = role.minimizable;
  o.maximizable = role.maximizable;
  o.skip_taskbar = role.skip_taskbar;
  // The request's choice counts only when the role honours it and the request holds one; otherwise
  // the role's default applies.
  o.always_on_top =
      role.honour_keep_on_top && req.keep_on_top ? *req.keep_on_top : role.always_on_top;
  o.inner_size = framework::LogicalSize{px(role.width), px(role.height)};
  o.focused = !(req.role == Role::timer && !req.focus);
  o.process_group = kSecondaryProcesses;
  // A limit is set only when the role has one, which leaves the other windows free to resize.
  if (auto min = min_inner_size(role)) o.min_inner_size = {px(min->first), px(min->second)};
  if (auto max = max_inner_size(role)) o.max_inner_size = {px(max->first), px(max->second)};
  return o;
}

// Gathers what placement needs to know: the main window's frame, the screens, the window's current
// monitor and the origins to step away from. Anything that can't be read stays at its default.
placement::Scene scene_of(framework::App& app, Window& w, Role role) {
  placement::Scene scene;
  if (Window* main = app.window("main")) {
    if (auto r = main->outer_rect()) scene.main = to_rect(*r);
  }
  scene.screens = screens_of(app);
  if (auto m = w.current_monitor()) scene.current = to_screen(*m);
  for (const auto& other : app.labels()) {
    const auto other_role = labels::role_of(other);
    // Leaves out the window itself, whose own origin would otherwise count as occupied, along with
    // foreign labels and roles outside its cascade group. A new task note therefore also avoids
    // list notes.
    if (other == w.label() || !other_role || !cascades_with(*other_role, role)) continue;
    Window* o = app.window(other);
    if (auto r = o ? o->outer_rect() : std::nullopt) {
      scene.same_role.push_back({static_cast<double>(r->x), static_cast<double>(r->y)});
    }
  }
  scene.cascade_step = k::number("winCascadePx");
  scene.timer_margin = k::number("timerWinEdgeMarginPx");
  return scene;
}

// Keeps the saved frame when its title strip is on a screen, else the role's
// placement; then fits the target to its screen.
framework::Result<void, host::CmdError> place_window(
    framework::App& app, Window& w, const WindowOpenRequest& req, const RoleWindow& role,
    const std::optional<window_state::Entry>& saved) {
  // A display without placement keeps the restored size where it puts the window.
  if (!app.can_place_windows()) return {};
  const auto screens = screens_of(app);
  const auto rect = w.outer_rect();
  if (!rect) return framework::err(host::CmdError::from_framework("the window is gone"));
  geometry::Rect target = to_rect(*rect);
  // The test uses the saved entry, but the target kept is the window's present frame. That is why
  // restore_window must have run before this.
  const bool keep_saved = saved && geometry::title_strip_reachable(
                                       to_rect({saved->x, saved->y, saved->width, saved->height}),
                                       screens, kTitleStripPx);
  if (!keep_saved) {
    target = placement::place(role, req.ui_dir, scene_of(app, w, req.role));
  }
  const auto fitted = placement::fit_to_screen(target, screens, role);
  if (fitted.resize) {
    // to_u32 can return up to 4294967295, which doesn't fit an int, so the value is capped at
    // INT32_MAX before the cast.
    w.set_size(static_cast<int>(
                   std::min<std::uint32_t>(geometry::to_u32(fitted.resize->width), INT32_MAX)),
               static_cast<int>(
                   std::min<std::uint32_t>(geometry::to_u32(fitted.resize->height), INT32_MAX)));
  }
  (void)w.set_position(geometry::to_i32(fitted.position.x), geometry::to_i32(fitted.position.y));
  return {};
}

// Runs on the main thread while the caller holds the creation lock. Two requests for one label
// therefore can't both build: the second finds the first one's window and brings it forward.
R open_on_main(framework::App& app, const WindowOpenRequest& req, const std::string& label,
               const std::optional<window_state::Entry>& saved) {
  if (Window* existing = app.window(label)) return bring_forward(app, *existing, req, label);
  // The main window is only ever brought forward here, never built.
  if (req.role == Role::main) return fail("internal", "window_open: the main window is gone");
  const RoleWindow role = role_window(req.role);
  auto options = options_for(app, req, role, label);
  // The options must be read before they are moved into build_window.
  if (!options.focused) open_unfocused(label);
  auto built = app.build_window(std::move(options));
  if (!built) return host::CmdError::from_framework(built.error());
  Window& w = *built.value();
  w.set_decorations(false);
  // Restoring comes before placing, because place_window starts from the frame the window has by
  // then.
  restore_window(app, w, saved);
  if (auto placed = place_window(app, w, req, role, saved); !placed) {
    return placed.error();
  }
  // A window the family cannot remember would be lost at the next start.
  if (auto remembered = sticky_family::remember(app, label, req); !remembered) {
    // Takes the finished window down again, so an error result doesn't leave it on the desktop.
    w.destroy();
    return remembered.error();
  }
  schedule_show_fallback(app, label);
  return OpenedWindow{label, true};
}

}  // namespace

// A function-local static is created on first use, and C++ makes that creation thread-safe.
std::mutex& creation_lock() {
  static std::mutex lock;  // guards no data: serialises window creation
  return lock;
}

// Refuses bad requests before taking the lock or touching a window. The main window is exempt from
// the safe mode check, so it can still be brought forward, and without a launch state safe mode
// counts as off.
R open(framework::App& app, const WindowOpenRequest& req) {
  const auto label = labels::label_of(req.role, req.id);
  if (!label) return fail("invalidArgument", "window_open: this role needs an id");
  if (req.role == Role::capture) {
    return fail("invalidArgument", "window_open: the capture window is shown by capture_show");
  }
  if (req.role != Role::main) {
    auto launch = app.state<host::LaunchState>();
    if (launch && launch->args.safe_mode) {
      return fail("safeMode", "window_open: extra windows are off in safe mode");
    }
  }
  // Taken before the hop to the main thread and held until that work is done. The main thread
  // itself must not wait for this lock, or the two would block each other.
  std::scoped_lock lock(creation_lock());
  // The file is read here, off the main thread.
  const auto saved = saved_entry(app, *label);
  // Capturing by reference works because on_main returns only after the lambda has run, while
  // these locals still exist.
  return on_main([&] { return open_on_main(app, req, *label, saved); });
}

}  // namespace windows
