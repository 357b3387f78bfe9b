// Baseline program of the start-up and window-open benchmarks: a bare WebKitGTK
// window loading a trivial page from a custom scheme. Prints "shown" once the
// loaded page's window is shown. With `--windows N` it then opens N more
// windows one after another in the same process, each a new view on the same
// context, and prints "opened <ms>" from the request to the frame after the
// new page's first paint, then closes it. With `--open-on-key` every key
// pressed in the first window opens one more such window, as a person's key
// would (the screen benchmarks time it to the painted page); a key in that
// window closes it.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* kPage = "<!doctype html><html><body><p>baseline</p></body></html>";
// The page reports the epoch time of the frame after its first paint.
constexpr const char* kPaintedPage =
    "<!doctype html><html><body><p>baseline</p><script>"
    "requestAnimationFrame(() => requestAnimationFrame(() =>"
    " webkit.messageHandlers.painted.postMessage(performance.timeOrigin + performance.now())));"
    "</script></body></html>";

// The page of a window opened by a key: unlike the first window's, so that the
// screen shows the new window even where it covers the first.
constexpr const char* kWindowPage =
    "<!doctype html><html><body style=\"background:#eef1f6\"><h1>A window</h1><p>opened by a key</p></body></html>";

struct Run {
  WebKitWebContext* context = nullptr;
  GtkWidget* first = nullptr;
  int left = 0;
  GtkWidget* open = nullptr;
  double started_ms = 0;
  bool on_key = false;
};

void serve(WebKitURISchemeRequest* request, gpointer) {
  const char* path = webkit_uri_scheme_request_get_path(request);
  const char* page = std::strcmp(path, "/painted.html") == 0  ? kPaintedPage
                     : std::strcmp(path, "/window.html") == 0 ? kWindowPage
                                                              : kPage;
  g_autoptr(GInputStream) stream =
      g_memory_input_stream_new_from_data(page, static_cast<gssize>(std::strlen(page)), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(std::strlen(page)), "text/html");
}

double now_ms() { return static_cast<double>(g_get_real_time()) / 1000.0; }

GtkWidget* window_with(WebKitWebView* view) {
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1360, 800);
  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  return window;
}

void open_next(Run* run);

void painted(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  auto* run = static_cast<Run*>(data);
  if (run->on_key) return;
  const double at = jsc_value_to_double(webkit_javascript_result_get_js_value(result));
  std::printf("opened %.1f\n", at - run->started_ms);
  std::fflush(stdout);
  gtk_widget_destroy(run->open);
  run->open = nullptr;
  // The next open starts from an idle main loop, as a user's click would.
  g_idle_add_once([](gpointer d) { open_next(static_cast<Run*>(d)); }, run);
}

void open_next(Run* run) {
  if (!run->on_key && run->left-- <= 0) return gtk_main_quit();
  run->started_ms = now_ms();
  g_autoptr(WebKitUserContentManager) content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, "painted");
  g_signal_connect(content, "script-message-received::painted", G_CALLBACK(painted), run);
  auto* view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", run->context,
                                            "user-content-manager", content, nullptr));
  run->open = window_with(view);
  if (run->on_key) {
    g_signal_connect(run->open, "key-press-event", G_CALLBACK(+[](GtkWidget* window, GdkEvent*, gpointer) {
      gtk_widget_destroy(window);
      return TRUE;
    }), nullptr);
  }
  gtk_widget_show_all(run->open);
  webkit_web_view_load_uri(view, run->on_key ? "bench://localhost/window.html" : "bench://localhost/painted.html");
}

void loaded(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  auto* run = static_cast<Run*>(data);
  gtk_widget_show_all(run->first);
  std::puts("shown");
  std::fflush(stdout);
  if (run->left > 0) g_idle_add_once([](gpointer d) { open_next(static_cast<Run*>(d)); }, run);
}

gboolean key_pressed(GtkWidget*, GdkEvent*, gpointer data) {
  open_next(static_cast<Run*>(data));
  return TRUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Run run;
  if (argc == 3 && std::strcmp(argv[1], "--windows") == 0) run.left = std::atoi(argv[2]);
  run.on_key = argc == 2 && std::strcmp(argv[1], "--open-on-key") == 0;
  run.context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(run.context, "bench", serve, nullptr, nullptr);
  auto* view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(run.context));
  run.first = window_with(view);
  g_signal_connect(view, "load-changed", G_CALLBACK(loaded), &run);
  g_signal_connect(run.first, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  if (run.on_key) g_signal_connect(run.first, "key-press-event", G_CALLBACK(key_pressed), &run);
  webkit_web_view_load_uri(view, "bench://localhost/index.html");
  gtk_main();
  return 0;
}
