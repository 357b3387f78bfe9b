// Window: a GtkWindow with one WebKitWebView, its guards and its IPC port.
#include "host/framework/window.hpp"

#include <cstdio>

#include "host/framework/detail/native.hpp"

namespace framework {

Window::Impl::~Impl() {
  // A window GTK already destroyed was disconnected then; its view is gone.
  if (destroyed || !window) return;
  // Handlers come off before the widget goes, so the destroy signal cannot call back into an Impl
  // that is already being torn down.
  disconnect();
  destroyed = true;
  gtk_widget_destroy(window);
}

void Window::Impl::disconnect() {
  // Matching is by the data pointer: a handler goes only if it was connected with this Impl as its
  // data. Each null check lets this run on an Impl that is only partly built.
  if (content) g_signal_handlers_disconnect_by_data(content.get(), this);
  if (view) g_signal_handlers_disconnect_by_data(view, this);
  if (window) g_signal_handlers_disconnect_by_data(window, this);
}

// The back pointer is set only here, so code that runs while the Impl is being built must not use
// owner. Window cannot be copied, which keeps the pointer valid as long as the Impl.
Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) { impl_->owner = this; }
Window::~Window() = default;

const std::string& Window::label() const { return impl_->options.label; }

bool Window::is_visible() const {
  return !impl_->destroyed && gtk_widget_get_visible(impl_->window);
}

bool Window::is_minimized() const {
  if (impl_->destroyed) return false;
  GdkWindow* native = gtk_widget_get_window(impl_->window);
  // There is no GdkWindow until the widget is realized; such a window counts as not minimized.
  return native && (gdk_window_get_state(native) & GDK_WINDOW_STATE_ICONIFIED) != 0;
}

void Window::show() {
  if (!impl_->destroyed) gtk_widget_show_all(impl_->window);
}

void Window::focus() {
  if (!impl_->destroyed) gtk_window_present(GTK_WINDOW(impl_->window));
}

void Window::focus_view() {
  if (!impl_->destroyed) gtk_widget_grab_focus(GTK_WIDGET(impl_->view));
}

void Window::unminimize() {
  if (!impl_->destroyed) gtk_window_deiconify(GTK_WINDOW(impl_->window));
}

void Window::hide() {
  if (!impl_->destroyed) gtk_widget_hide(impl_->window);
}

void Window::minimize() {
  if (!impl_->destroyed) gtk_window_iconify(GTK_WINDOW(impl_->window));
}

void Window::request_close() {
  if (!impl_->destroyed) gtk_window_close(GTK_WINDOW(impl_->window));
}

void Window::destroy() {
  // No disconnect first, unlike in ~Impl: handlers on the window still hear of its end.
  if (!impl_->destroyed) gtk_widget_destroy(impl_->window);
}

void Window::toggle_maximize() {
  if (impl_->destroyed) return;
  if (is_maximized()) {
    gtk_window_unmaximize(GTK_WINDOW(impl_->window));
  } else {
    gtk_window_maximize(GTK_WINDOW(impl_->window));
  }
}

bool Window::is_maximized() const {
  return !impl_->destroyed && gtk_window_is_maximized(GTK_WINDOW(impl_->window));
}

bool Window::start_dragging() {
  const auto& press = impl_->last_press;
  // Button 0 stands for no press to follow. The window manager needs the button, root position and
  // time of the real press to take over the pointer.
  if (impl_->destroyed || press.button == 0) return false;
  gtk_window_begin_move_drag(GTK_WINDOW(impl_->window), static_cast<gint>(press.button),
                             static_cast<gint>(press.x_root), static_cast<gint>(press.y_root),
                             press.time);
  return true;
}

void Window::set_decorations(bool on) {
  if (!impl_->destroyed) gtk_window_set_decorated(GTK_WINDOW(impl_->window), on);
}

void Window::set_transient_for(Window* parent) {
  if (impl_->destroyed) return;
  // A null parent and a destroyed one end alike: the old tie is cleared, and no dead widget is
  // passed to GTK.
  GtkWindow* above = parent && !parent->impl_->destroyed ? GTK_WINDOW(parent->impl_->window) : nullptr;
  gtk_window_set_transient_for(GTK_WINDOW(impl_->window), above);
}

void Window::evaluate(const std::string& script) {
  if (impl_->destroyed) return;
  // The length is passed along, so a script holding a NUL character is not cut there.
  webkit_web_view_evaluate_javascript(impl_->view, script.c_str(),
                                      static_cast<gssize>(script.size()), nullptr, nullptr, nullptr,
                                      nullptr, nullptr);
}

std::string Window::current_uri() const {
  // WebKit owns this string and gives null before a load; the caller gets a copy.
  const char* uri = impl_->destroyed ? nullptr : webkit_web_view_get_uri(impl_->view);
  return uri ? uri : "";
}

}  // namespace framework
