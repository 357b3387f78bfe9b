// Toolkit objects behind App and Window; only the framework sees them.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <optional>
#include <utility>

#include "host/framework/app.hpp"
#include "host/framework/crash_reloads.hpp"
#include "host/framework/detail/gobject_ptr.hpp"
#include "host/framework/window.hpp"

namespace framework {

struct App::Native {
  detail::GObjectPtr<WebKitWebsiteDataManager> data_manager;
  detail::GObjectPtr<WebKitWebContext> context;
  GMainLoop* loop = nullptr;
  int exit_code = 0;
  bool exit_requested = false;
};

struct Window::Impl {
  App* app = nullptr;
  WindowOptions options;
  GtkWidget* window = nullptr;    // owned by GTK; ended with gtk_widget_destroy
  WebKitWebView* view = nullptr;  // owned by the window
  detail::GObjectPtr<WebKitUserContentManager> content;
  detail::GObjectPtr<GtkCssProvider> css;
  Window* owner = nullptr;
  std::string token;  // the bridge secret of this view
  CrashReloads crash_reloads;
  bool destroyed = false;
  // The view's last button press: a title-bar drag starts from it.
  struct Press {
    guint button = 0;
    gdouble x_root = 0;
    gdouble y_root = 0;
    guint32 time = 0;
  } last_press;
  bool maximized = false;
  // The last position a configure event reported, to tell moves from resizes.
  std::optional<std::pair<int, int>> last_position;
  std::optional<PhysicalRect> last_frame;  // physical, from the last configure
  // The size a window the user may not resize is held at (logical).
  std::optional<LogicalSize> pinned;

  Impl() = default;
  Impl(const Impl&) = delete;
  Impl& operator=(const Impl&) = delete;
  ~Impl();
  void disconnect();
};

}  // namespace framework
