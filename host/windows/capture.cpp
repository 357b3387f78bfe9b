// The quick-capture window's creation, commands and event handling.
#include "host/windows/capture.hpp"

#include <pthread.h>

#include <cstdio>
#include <mutex>
#include <thread>

#include "host/k/k.hpp"
#include "host/windows/builder.hpp"
#include "host/windows/capture_rules.hpp"
#include "host/windows/labels.hpp"
#include "host/windows/on_main.hpp"
#include "host/windows/open.hpp"
#include "host/windows/screens.hpp"

namespace windows {
namespace {

using framework::Window;
using Clock = std::chrono::steady_clock;
using Answer = framework::Result<nlohmann::json, host::CmdError>;

constexpr const char* kLabel = "capture";
constexpr int kInitialHeight = 200;

std::mutex shown_mu;
// None before the first show and after capture_hide. The other ways of hiding leave an old time
// behind, which the next show of the hidden window overwrites.
std::optional<Clock::time_point> shown_at;  // guarded by shown_mu

void set_shown_at(std::optional<Clock::time_point> at) {
  std::scoped_lock lock(shown_mu);
  shown_at = at;
}

// None is passed on to after_focus_loss, which then hides without a grace.
std::optional<capture::Millis> since_shown() {
  std::scoped_lock lock(shown_mu);
  if (!shown_at) return std::nullopt;
  return std::chrono::duration_cast<capture::Millis>(Clock::now() - *shown_at);
}

host::CmdError gone() { return {"internal", "capture_show: the capture window is gone"}; }

// Fields stay empty when their window is missing, and decide reads an empty answer differently
// from false for some of them.
capture::Facts facts_of(framework::App& app) {
  capture::Facts f;
  if (Window* c = app.window(kLabel)) f.capture_visible = c->is_visible();
  if (Window* m = app.window("main")) {
    f.main_exists = true;
    f.main_visible = m->is_visible();
    f.main_minimized = m->is_minimized();
    f.main_focused = m->is_focused();
  }
  return f;
}

// Gathers the live values for capture::place and applies its frame. With no screen known the
// window keeps its size and position.
void place(framework::App& app, Window& w) {
  capture::Scene scene;
  scene.screens = screens_of(app);
  if (auto p = app.pointer_position()) {
    scene.pointer = geometry::Point{static_cast<double>(p->first), static_cast<double>(p->second)};
  }
  if (auto m = w.current_monitor()) scene.current = to_screen(*m);
  if (auto inner = w.inner_rect()) scene.inner_height = inner->height;
  scene.window_scale = w.scale_factor();
  scene.width_px = k::number("captureWidthPx");
  const auto frame = capture::place(scene);
  if (!frame) return;
  // to_u32 can return up to 4294967295, so the value is capped at INT32_MAX before the cast to
  // int.
  w.set_size(static_cast<int>(std::min<std::uint32_t>(geometry::to_u32(frame->width), INT32_MAX)),
             static_cast<int>(std::min<std::uint32_t>(geometry::to_u32(frame->height), INT32_MAX)));
  (void)w.set_position(geometry::to_i32(frame->x), geometry::to_i32(frame->y));
}

void name_thread(const char* name) {
  // Linux takes at most 15 bytes; a refusal only costs the name.
  (void)pthread_setname_np(pthread_self(), name);
}

void after_grace(framework::App& app) {
  // Looked up again by label, since the window may have gone while the timer ran.
  Window* w = app.window(kLabel);
  if (w && capture::hide_after_grace(w->is_visible(), w->is_focused())) w->hide();
}

// Runs from a posted task, so focus and visibility are read afresh; a window that has regained the
// focus by then stays open.
void on_focus_lost(framework::App& app) {
  Window* w = app.window(kLabel);
  if (!w) return;
  switch (capture::after_focus_loss(w->is_focused(), w->is_visible(), since_shown())) {
    case capture::BlurStep::stop:
      return;
    case capture::BlurStep::hide:
      w->hide();
      return;
    case capture::BlurStep::wait:
      framework::App::post_after(capture::kBlurGrace, [&app] { after_grace(app); });
      return;
  }
}

}  // namespace

framework::Result<void, host::CmdError> create_capture(framework::App& app) {
  // An existing window counts as success, so the boot thread and capture_show can both call this
  // in either order.
  if (app.window(kLabel)) return {};
  auto o = common_builder(app, kLabel, labels::url_of(Role::capture, std::nullopt));
  o.title = "Nivora";
  o.resizable = false;
  o.minimizable = false;
  o.maximizable = false;
  o.always_on_top = true;
  o.focused = false;
  // The height is a starting value; place later reads the window's actual inner height and
  // converts it to the target screen's scale.
  o.inner_size = framework::LogicalSize{static_cast<int>(k::number("captureWidthPx")),
                                        kInitialHeight};
  auto built = app.build_window(std::move(o));
  if (!built) return host::CmdError::from_framework(built.error());
  built.value()->set_decorations(false);
  built.value()->set_skip_taskbar(true);
  return {};
}

void create_capture_after_main(framework::App& app) {
  try {
    // The thread is detached and keeps a reference to the app, so the app must outlive it.
    std::thread([&app] {
      name_thread("nivora-capture");
      // Taken on this thread and held until the main thread has answered, so the main thread does
      // not itself wait for the lock here.
      std::scoped_lock lock(creation_lock());
      auto made = on_main([&app] { return create_capture(app); });
      if (!made) {
        std::fprintf(stderr, "nivora: the capture window could not be created at boot: %s\n",
                     made.error().message.c_str());
      }
    }).detach();
  } catch (const std::system_error& e) {
    // Without the thread, the first capture_show builds the window.
    std::fprintf(stderr, "nivora: the capture window could not be created at boot: %s\n",
                 e.what());
  }
}

Answer capture_show(framework::App& app) {
  // With the main window in front, nothing is created, placed or shown; the caller gets the name
  // of the window to use.
  if (capture::decide(facts_of(app)) == capture::Target::main) return nlohmann::json("main");
  if (auto made = create_capture(app); !made) return made.error();
  Window* w = app.window(kLabel);
  if (!w) return gone();
  // A window already on screen is neither moved nor given a new show time, but it is still raised
  // and sent "capture:shown" below.
  if (!w->is_visible()) {
    place(app, *w);
    // Recorded before show, so a focus loss caused by showing finds a fresh time and gets the
    // grace instead of an immediate hide.
    set_shown_at(Clock::now());
    w->show();
  }
  w->unminimize();
  (void)w->set_keep_above(true);
  w->present_now();
  app.emit_to(kLabel, "capture:shown", {{"v", 1}});
  return nlohmann::json("capture");
}

Answer capture_hide(framework::App& app) {
  set_shown_at(std::nullopt);
  if (Window* w = app.window(kLabel)) w->hide();
  return nlohmann::json();
}

void on_capture_window_event(framework::App& app, Window& window, framework::WindowEvent& event) {
  if (window.label() != kLabel) return;
  using Kind = framework::WindowEvent::Kind;
  if (event.kind == Kind::close_requested) {
    // Without this the close would go ahead; the window is kept hidden for the next capture_show.
    event.prevent_close = true;
    window.hide();
  } else if (event.kind == Kind::focus_changed && !event.focused) {
    // Asked once the focus change has settled, not inside the event.
    framework::App::post_after(capture::Millis(0), [&app] { on_focus_lost(app); });
  }
}

}  // namespace windows
