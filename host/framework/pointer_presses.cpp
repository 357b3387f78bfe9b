// The view's last button press, kept for window-manager drags that the page
// asks for after its own mouse-down handler ran.
#include "host/framework/detail/native.hpp"
#include "host/framework/detail/signals.hpp"

namespace framework::detail {
namespace {

gboolean on_press(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  impl->last_press = {event->button, event->x_root, event->y_root, event->time};
  return FALSE;  // the page still gets the press
}

gboolean on_release(GtkWidget*, GdkEventButton*, gpointer data) {
  static_cast<Window::Impl*>(data)->last_press = {};
  return FALSE;
}

}  // namespace

void connect_pointer_presses(Window::Impl& impl) {
  g_signal_connect(impl.view, "button-press-event", G_CALLBACK(on_press), &impl);
  g_signal_connect(impl.view, "button-release-event", G_CALLBACK(on_release), &impl);
}

}  // namespace framework::detail
