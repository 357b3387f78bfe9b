// The menu surface over the app's real windows: the borderless
// "popup-surface" toplevel and the hand-off of its dismissals.
#include <cstdio>
#include <thread>

#include "host/windows/builder.hpp"
#include "host/windows/popup_place.hpp"
#include "host/windows/popup_surface.hpp"

namespace windows {
namespace {

using host::CmdError;

// Windows are looked up by label on each call and no pointer is kept, so a window destroyed
// between two calls shows up as null rather than as a stale pointer.
class AppPopupWindows final : public PopupWindows {
 public:
  explicit AppPopupWindows(framework::App& app) : app_(app) {}

  bool exists(const std::string& label) override { return app_.window(label) != nullptr; }

  // An existing surface counts as success, so calling this again is harmless and never builds a
  // second window under the label. The 1 by 1 size is only a starting value; place_surface gives
  // the window its real rectangle.
  PopupDone build_surface() override {
    if (exists(kPopupSurface)) return {};
    auto options = common_builder(app_, kPopupSurface, "index.html?win=popup-surface");
    options.title = "Nivora";
    options.inner_size = framework::LogicalSize{1, 1};
    options.resizable = false;
    options.minimizable = false;
    options.maximizable = false;
    options.decorated = false;
    options.always_on_top = true;
    options.focused = false;
    options.skip_taskbar = true;
    options.transparent = true;
    options.background = framework::Rgb{0, 0, 0};
    auto built = app_.build_window(std::move(options));
    if (!built) return common::err(CmdError::from_framework(built.error()));
    built.value()->set_decorations(false);
    return {};
  }

  // Gives no rectangle when the owner has no window; otherwise the answer is whatever
  // popup_surface_rect works out.
  std::optional<geometry::Rect> surface_rect(const std::string& owner,
                                             const PopupSurfaceRequest& r) override {
    framework::Window* w = app_.window(owner);
    return w ? popup_surface_rect(app_, *w, r) : std::nullopt;
  }

  common::Result<void, std::string> place_surface(const geometry::Rect& r) override {
    framework::Window* surface = app_.window(kPopupSurface);
    if (!surface) return common::err(std::string("the menu surface is gone"));
    return place_popup_surface(*surface, r);
  }

  // A surface that does not exist is reported as not visible, not as an error, unlike show, hide
  // and focus.
  common::Result<bool, CmdError> surface_visible() override {
    framework::Window* surface = app_.window(kPopupSurface);
    return surface != nullptr && surface->is_visible();
  }

  PopupDone show_surface() override { return on_surface([](framework::Window& w) { w.show(); }); }
  PopupDone hide_surface() override { return on_surface([](framework::Window& w) { w.hide(); }); }
  PopupDone focus_surface() override {
    return on_surface([](framework::Window& w) {
      w.focus();
      w.focus_view();
    });
  }

  // A label without a window is passed over silently, because this method has no result to carry
  // an error.
  void focus_window(const std::string& label) override {
    if (framework::Window* w = app_.window(label)) {
      w->focus();
      w->focus_view();
    }
  }

  // The label is checked first so that the caller gets an error for a missing window; nothing is
  // read back from emit_to.
  PopupDone emit(const std::string& label, const std::string& event,
                 const nlohmann::json& payload) override {
    if (!exists(label)) return common::err(CmdError::from_framework("window " + label + " not found"));
    app_.emit_to(label, event, payload);
    return {};
  }

  // A short-lived thread posts the task, so it never runs inside the event's own callback.
  void later(std::function<void()> task) override {
    // The task is moved through both closures, and the lambda must be mutable for the second move.
    // The thread is detached, so the caller returns at once.
    std::thread([task = std::move(task)]() mutable { framework::App::post_to_main(std::move(task)); })
        .detach();
  }

  void log(const std::string& line) override { std::fprintf(stderr, "%s\n", line.c_str()); }

 private:
  template <class Act>
  PopupDone on_surface(Act act) {
    framework::Window* surface = app_.window(kPopupSurface);
    if (!surface) return common::err(CmdError::from_framework("the menu surface is gone"));
    act(*surface);
    return {};
  }

  framework::App& app_;
};

// The order of the members matters: windows must be built before surface, which is constructed
// from it.
struct SurfaceState {
  explicit SurfaceState(framework::App& app) : windows(app), surface(windows) {}
  AppPopupWindows windows;
  PopupSurface surface;
};

// Only the loss of focus has a kind of its own; gaining focus becomes "other".
PopupEvent event_kind(const framework::WindowEvent& e) {
  using K = framework::WindowEvent::Kind;
  if (e.kind == K::close_requested) return PopupEvent::close_requested;
  if (e.kind == K::destroyed) return PopupEvent::destroyed;
  if (e.kind == K::focus_changed && !e.focused) return PopupEvent::focus_lost;
  return PopupEvent::other;
}

}  // namespace

// The app passed on the first call is the one kept; later calls ignore their argument.
PopupSurface& popup_surface(framework::App& app) {
  // Created on first use; lives as long as the process.
  static SurfaceState* state = new SurfaceState(app);
  return state->surface;
}

void popup_owner_event(framework::App& app, framework::Window& window,
                       const framework::WindowEvent& event) {
  auto& surface = popup_surface(app);
  const PopupEvent kind = event_kind(event);
  // The surface's own events go to surface_event; those of every other window go to owner_event
  // with the window's label.
  if (window.label() == kPopupSurface) {
    surface.surface_event(kind);
    return;
  }
  surface.owner_event(window.label(), kind);
}

}  // namespace windows
