// Focus, presenting at the display's time, the task bar hint and the pointer:
// what a window shown from IPC (no input event, no event time) needs.
#include <algorithm>

#include <gdk/gdkx.h>

#include "host/framework/app.hpp"
#include "host/framework/detail/native.hpp"
#include "host/framework/window.hpp"

namespace framework {

bool Window::is_focused() const {
  return !impl_->destroyed && gtk_window_is_active(GTK_WINDOW(impl_->window));
}

void Window::present_now() {
  if (impl_->destroyed) return;
  GtkWindow* win = GTK_WINDOW(impl_->window);
  GdkWindow* native = gtk_widget_get_window(impl_->window);
  // A focus request stamped with the server's time passes focus-stealing
  // prevention; GDK_CURRENT_TIME would be treated as old by some managers.
  if (native && GDK_IS_X11_WINDOW(native)) {
    gtk_window_present_with_time(win, gdk_x11_get_server_time(native));
  } else {
    gtk_window_present(win);
  }
}

void Window::set_skip_taskbar(bool on) {
  if (impl_->destroyed) return;
  gtk_window_set_skip_taskbar_hint(GTK_WINDOW(impl_->window), on);
  gtk_window_set_skip_pager_hint(GTK_WINDOW(impl_->window), on);
}

std::optional<std::pair<int, int>> App::pointer_position() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkSeat* seat = display ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
  if (!pointer) return std::nullopt;
  int x = 0, y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y);
  const int scale = monitor ? std::max(1, gdk_monitor_get_scale_factor(monitor)) : 1;
  return std::make_pair(x * scale, y * scale);
}

}  // namespace framework
