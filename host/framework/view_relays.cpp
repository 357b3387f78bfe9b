// What the window takes from its view: the last button press, kept for
// window-manager drags the page asks for, and the page title, for the task switcher.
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

void on_title(WebKitWebView* view, GParamSpec*, gpointer data) {
  auto* impl = static_cast<Window::Impl*>(data);
  const gchar* title = webkit_web_view_get_title(view);
  if (!impl->destroyed && title) gtk_window_set_title(GTK_WINDOW(impl->window), title);
}

}  // namespace

void connect_view_relays(Window::Impl& impl) {
  g_signal_connect(impl.view, "button-press-event", G_CALLBACK(on_press), &impl);
  g_signal_connect(impl.view, "button-release-event", G_CALLBACK(on_release), &impl);
  g_signal_connect(impl.view, "notify::title", G_CALLBACK(on_title), &impl);
}

}  // namespace framework::detail
