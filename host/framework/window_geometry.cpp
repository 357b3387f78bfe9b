// Window and monitor geometry. GDK 3 speaks logical pixels; physical ones
// are logical × the integer scale (one per X11 display).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "host/framework/detail/native.hpp"
#include "host/framework/detail/signals.hpp"
#include "host/framework/window.hpp"

namespace framework {
namespace {

// Rounded and kept in a range every toolkit call accepts; NaN gives 0.
int rounded(double v) {
  // This must come before the clamp, which lets NaN through to lround, where the result is
  // unspecified.
  if (std::isnan(v)) return 0;
  // The clamp keeps the cast within int: 1e12 becomes 1000000000. Halves round away from zero, so
  // 2.5 gives 3 and -2.5 gives -3.
  return static_cast<int>(std::lround(std::clamp(v, -1e9, 1e9)));
}

Monitor monitor_of(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  const int scale = std::max(1, gdk_monitor_get_scale_factor(monitor));
  // Origin and size take the same factor: at scale 2 an area at (0, 27) of 1920×1053 becomes (0,
  // 54) and 3840×2106.
  return {{area.x * scale, area.y * scale, area.width * scale, area.height * scale}, scale};
}

bool is_wayland(GdkDisplay* display) {
  // The type is compared by name, which needs no Wayland header. A null display counts as not
  // Wayland.
  return display && std::strcmp(G_OBJECT_TYPE_NAME(display), "GdkWaylandDisplay") == 0;
}

}  // namespace

void Window::set_title(const std::string& title) {
  if (!impl_->destroyed) gtk_window_set_title(GTK_WINDOW(impl_->window), title.c_str());
}

bool Window::set_keep_above(bool on) {
  if (impl_->destroyed || is_wayland(gtk_widget_get_display(impl_->window))) return false;
  gtk_window_set_keep_above(GTK_WINDOW(impl_->window), on);
  // True means the window manager was asked, not that it agreed; is_kept_above reads the state it
  // really set.
  return true;
}

bool Window::is_kept_above() const {
  GdkWindow* gdk = impl_->destroyed ? nullptr : gtk_widget_get_window(impl_->window);
  return gdk != nullptr && (gdk_window_get_state(gdk) & GDK_WINDOW_STATE_ABOVE) != 0;
}

int Window::scale_factor() const {
  // Never below 1, even for a destroyed window, so set_position and set_size can divide by it.
  return impl_->destroyed ? 1 : std::max(1, gtk_widget_get_scale_factor(impl_->window));
}

std::optional<PhysicalRect> Window::outer_rect() const {
  if (impl_->destroyed) return std::nullopt;
  const int s = scale_factor();
  GdkWindow* native = gtk_widget_get_window(impl_->window);
  // Frame extents mean something only once the window manager has placed the window, so both a
  // native window and a mapped one are required.
  if (native && gtk_widget_get_mapped(impl_->window)) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(native, &frame);
    return PhysicalRect{frame.x * s, frame.y * s, frame.width * s, frame.height * s};
  }
  // Not on screen yet: the position and size it will be shown at.
  int x = 0, y = 0, w = 0, h = 0;
  gtk_window_get_position(GTK_WINDOW(impl_->window), &x, &y);
  gtk_window_get_size(GTK_WINDOW(impl_->window), &w, &h);
  return PhysicalRect{x * s, y * s, w * s, h * s};
}

std::optional<PhysicalRect> Window::last_frame() const {
  if (!impl_->destroyed && gtk_widget_get_mapped(impl_->window)) return outer_rect();
  // The stored frame lives in the Impl, not in the widget, so it can still be read after GTK
  // destroyed the window.
  return impl_->last_frame;
}

std::optional<PhysicalRect> Window::inner_rect() const {
  if (impl_->destroyed) return std::nullopt;
  const int s = scale_factor();
  int x = 0, y = 0, w = 0, h = 0;
  gtk_window_get_position(GTK_WINDOW(impl_->window), &x, &y);
  // GTK's window size leaves out the window manager's frame, unlike the extents outer_rect reads
  // from a mapped window.
  gtk_window_get_size(GTK_WINDOW(impl_->window), &w, &h);
  return PhysicalRect{x * s, y * s, w * s, h * s};
}

std::optional<Monitor> Window::current_monitor() const {
  if (impl_->destroyed) return std::nullopt;
  GdkDisplay* display = gtk_widget_get_display(impl_->window);
  GdkWindow* native = gtk_widget_get_window(impl_->window);
  if (!display || !native) return std::nullopt;
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, native);
  if (!monitor) return std::nullopt;
  return monitor_of(monitor);
}

bool Window::set_position(int x, int y) {
  if (impl_->destroyed || is_wayland(gtk_widget_get_display(impl_->window))) return false;
  // A double, so the division keeps its fraction: x = 101 at scale 2 is 50.5 and rounds to 51,
  // where integer division would give 50.
  const double s = scale_factor();
  gtk_window_move(GTK_WINDOW(impl_->window), rounded(x / s), rounded(y / s));
  return true;
}

void Window::set_size(int width, int height) {
  if (impl_->destroyed) return;
  const double s = scale_factor();
  // GTK takes only positive sizes, so a width of 0 becomes 1. At scale 2 a width of 1001 gives
  // 500.5, rounded to 501 logical pixels.
  detail::resize_logical(*impl_, std::max(1, rounded(width / s)), std::max(1, rounded(height / s)));
}

void Window::set_inner_size(double width, double height) {
  if (impl_->destroyed) return;
  detail::resize_logical(*impl_, std::max(1, rounded(width)), std::max(1, rounded(height)));
}

namespace detail {

// GTK keeps one hint set per window: each limit is remembered and both go out.
// A window the user may not resize is held at its size by equal limits.
void apply_size_limits(Window::Impl& impl) {
  GdkGeometry hints{};
  // GTK reads only the fields whose bits are set here; a zero mask leaves the window without
  // limits.
  int mask = 0;
  // The pinned size wins over both optional limits: pinned at 800×600, the window gets 800×600 as
  // minimum and as maximum, whatever the options say.
  if (impl.pinned) {
    hints.min_width = hints.max_width = impl.pinned->width;
    hints.min_height = hints.max_height = impl.pinned->height;
    mask |= GDK_HINT_MIN_SIZE | GDK_HINT_MAX_SIZE;
  }
  if (impl.options.min_inner_size && !impl.pinned) {
    hints.min_width = impl.options.min_inner_size->width;
    hints.min_height = impl.options.min_inner_size->height;
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (impl.options.max_inner_size && !impl.pinned) {
    hints.max_width = impl.options.max_inner_size->width;
    hints.max_height = impl.options.max_inner_size->height;
    mask |= GDK_HINT_MAX_SIZE;
  }
  gtk_window_set_geometry_hints(GTK_WINDOW(impl.window), nullptr, &hints,
                                static_cast<GdkWindowHints>(mask));
}

void resize_logical(Window::Impl& impl, int width, int height) {
  if (!impl.options.resizable) {
    // The pin moves before the resize. With the old limits still in force, a window pinned at
    // 800×600 would be held there when asked for 1000×700.
    impl.pinned = LogicalSize{width, height};
    apply_size_limits(impl);
  }
  gtk_window_resize(GTK_WINDOW(impl.window), width, height);
}

}  // namespace detail

void Window::set_min_size(double width, double height) {
  if (impl_->destroyed) return;
  // Kept in the options so that a later set_max_size sends this minimum again. While the window is
  // pinned the value is stored but does not take effect.
  impl_->options.min_inner_size = LogicalSize{rounded(width), rounded(height)};
  detail::apply_size_limits(*impl_);
}

void Window::set_max_size(double width, double height) {
  if (impl_->destroyed) return;
  impl_->options.max_inner_size = LogicalSize{rounded(width), rounded(height)};
  detail::apply_size_limits(*impl_);
}

std::vector<Monitor> App::monitors() const {
  std::vector<Monitor> out;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return out;
  const int n = gdk_display_get_n_monitors(display);
  for (int i = 0; i < n; ++i) {
    if (GdkMonitor* m = gdk_display_get_monitor(display, i)) out.push_back(monitor_of(m));
  }
  return out;
}

// The same test set_position makes, so a caller can ask before it has a window.
bool App::can_place_windows() const { return !is_wayland(gdk_display_get_default()); }

}  // namespace framework
