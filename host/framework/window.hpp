// A top-level window holding one web view, created hidden, known by label.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/framework/result.hpp"

namespace framework {

struct Rgb {
  std::uint8_t r = 255;
  std::uint8_t g = 255;
  std::uint8_t b = 255;
  bool operator==(const Rgb&) const = default;
};

/// Sizes in logical pixels.
struct LogicalSize {
  int width = 0;
  int height = 0;
};

/// A rectangle in physical pixels (logical × the monitor's integer scale).
struct PhysicalRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool operator==(const PhysicalRect&) const = default;
};

/// A monitor's work area in physical pixels, and its scale factor.
struct Monitor {
  PhysicalRect work_area;
  int scale = 1;
};

class Window;

/// What happened to a window. For `close_requested` the handler may set
/// `prevent_close` to keep the window; geometry is in logical pixels.
/// `moved` comes only when the position really changed, not for a resize;
/// `minimized` when the window manager iconified the window; `scale_changed`
/// when the window's scale factor changed (it moved to another monitor, or
/// the monitor's scale changed).
struct WindowEvent {
  enum class Kind { close_requested, destroyed, focus_changed, moved, minimized, scale_changed } kind;
  bool focused = false;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool prevent_close = false;
};

/// Everything a window is built from. Handlers run on the main thread.
struct WindowOptions {
  std::string label;
  std::string url;  // relative to the app origin, e.g. "index.html?win=main"
  Rgb background;   // window and web view, fully opaque
  std::string lang = "en";
  std::string title;
  bool decorated = true;
  bool resizable = true;
  bool center = false;
  bool accept_first_mouse = false;
  bool minimizable = true;
  bool maximizable = true;
  bool always_on_top = false;
  bool skip_taskbar = false;  // no taskbar or pager entry
  bool focused = true;  // takes the focus when first shown
  /// A see-through window and web view where the screen composites.
  bool transparent = false;
  std::optional<LogicalSize> inner_size;
  std::optional<LogicalSize> min_inner_size;
  std::optional<LogicalSize> max_inner_size;
  /// Scripts run at document start in the top frame of every page load.
  std::vector<std::string> init_scripts;
  /// Decides each navigation of the web view; false refuses it.
  std::function<bool(const std::string& url)> navigation_handler;
  /// Sees each request for a new window; the window is never created.
  std::function<void(const std::string& url)> new_window_handler;
  /// Called each time a page of the window has finished loading.
  std::function<void(Window&)> page_load_handler;
  /// Windows of one non-empty group run their pages in one web process
  /// (related views), so a crash there takes only that group's pages.
  std::string process_group;
};

/// Thread note: every method must be called on the main thread.
class Window {
 public:
  struct Impl;
  explicit Window(std::unique_ptr<Impl> impl);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  const std::string& label() const;
  bool is_visible() const;
  /// Iconified by the window manager; false when that cannot be read.
  bool is_minimized() const;
  void show();
  void focus();
  /// Gives the keyboard focus to the window's web view.
  void focus_view();
  /// Restores the window when it is minimised.
  void unminimize();
  void hide();
  void minimize();
  /// Asks to close the window as the window manager would: the close request
  /// goes through the same handling as the frame's close.
  void request_close();
  /// Closes the window for good, without a close request.
  void destroy();
  /// Maximises a normal window and restores a maximised one.
  void toggle_maximize();
  bool is_maximized() const;
  /// Starts a window-manager move from the page's last button press; false
  /// when no button is down (the drag would have nothing to follow).
  bool start_dragging();
  void set_decorations(bool on);
  /// Keeps the window above `parent` and with it; null lets it go.
  void set_transient_for(Window* parent);
  /// Whether the window is the active one (has the keyboard focus).
  bool is_focused() const;
  /// Raises and focuses the window at the display's current time: for
  /// requests that come without an input event.
  void present_now();
  /// Keeps the window out of the task bar and the pager.
  void set_skip_taskbar(bool on);
  void set_title(const std::string& title);
  /// Keeps the window above others; false where the display cannot.
  bool set_keep_above(bool on);
  /// Whether the window manager keeps the window above others now.
  bool is_kept_above() const;
  /// The frame's position and size, frame included; none once destroyed.
  std::optional<PhysicalRect> outer_rect() const;
  /// The frame while shown, else the last frame it was shown with (kept
  /// through hiding and closing); none when it never was on screen.
  std::optional<PhysicalRect> last_frame() const;
  /// The content size in physical pixels; none once destroyed.
  std::optional<PhysicalRect> inner_rect() const;
  /// Physical pixels per logical pixel.
  int scale_factor() const;
  /// The monitor the window is on; none without one.
  std::optional<Monitor> current_monitor() const;
  /// Moves the frame's top-left corner (physical pixels); false where the
  /// display does not let windows place themselves.
  bool set_position(int x, int y);
  /// Resizes the window (physical pixels).
  void set_size(int width, int height);
  /// Resizes the content (logical pixels, fractions rounded).
  void set_inner_size(double width, double height);
  /// Size limits of the content in logical pixels.
  void set_min_size(double width, double height);
  void set_max_size(double width, double height);
  /// Runs `script` in the page's main world; the result is dropped.
  void evaluate(const std::string& script);
  /// The URL of the main frame's current page ("" before the first load).
  std::string current_uri() const;

  Impl& impl() { return *impl_; }

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace framework
