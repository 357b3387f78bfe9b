// Capture-show baseline: a bare WebKitGTK window that loads a trivial page
// while hidden, then on each "show" line from stdin shows it and prints the
// microseconds to the page's next animation frame; "hide" hides it again.
#include <cstdio>
#include <cstring>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* kPage = "<!doctype html><html><body><p>baseline</p><input></body></html>";
// Runs as the body of an async function, so the returned promise is awaited and painted() is
// called only after the frame callback has fired.
constexpr const char* kNextFrame = "return new Promise((done) => requestAnimationFrame(() => done(1)));";

struct Bench {
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  // Monotonic microseconds, set by command() on "show" and read by painted(). There is one slot,
  // so a driver should wait for "painted" before the next "show". Set at 5000000 and read at
  // 5016700, it prints "painted 16700".
  gint64 shown_at = 0;
};

void serve(WebKitURISchemeRequest* request, gpointer) {
  // The stream reads kPage in place: the null destroy notify means nothing frees the static text.
  g_autoptr(GInputStream) stream =
      g_memory_input_stream_new_from_data(kPage, static_cast<gssize>(std::strlen(kPage)), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(std::strlen(kPage)),
                                   "text/html");
}

void loaded(WebKitWebView*, WebKitLoadEvent event, gpointer) {
  // The signal fires at several stages of a load; only the last one tells the driver that it may
  // send "show".
  if (event != WEBKIT_LOAD_FINISHED) return;
  std::puts("loaded");
  std::fflush(stdout);
}

void painted(GObject* view, GAsyncResult* result, gpointer data) {
  auto* bench = static_cast<Bench*>(data);
  g_autoptr(GError) error = nullptr;
  g_autoptr(JSCValue) value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  // A failed script still ends the round, so the driver never waits forever.
  std::printf("painted %lld\n", static_cast<long long>(g_get_monotonic_time() - bench->shown_at));
  std::fflush(stdout);
}

gboolean command(GIOChannel* channel, GIOCondition, gpointer data) {
  auto* bench = static_cast<Bench*>(data);
  g_autofree gchar* line = nullptr;
  // End of input or a read error ends the main loop, so closing stdin stops the program.
  if (g_io_channel_read_line(channel, &line, nullptr, nullptr, nullptr) != G_IO_STATUS_NORMAL) {
    gtk_main_quit();
    return G_SOURCE_REMOVE;
  }
  if (g_str_has_prefix(line, "show")) {
    // Taken before the window is shown, so the figure includes mapping and presenting it as well
    // as the frame.
    bench->shown_at = g_get_monotonic_time();
    gtk_widget_show_all(bench->window);
    gtk_window_present(GTK_WINDOW(bench->window));
    webkit_web_view_call_async_javascript_function(bench->view, kNextFrame, -1, nullptr, nullptr,
                                                   nullptr, nullptr, painted, bench);
  } else if (g_str_has_prefix(line, "hide")) {
    gtk_widget_hide(bench->window);
    std::puts("hidden");
    std::fflush(stdout);
  }
  return G_SOURCE_CONTINUE;
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Bench bench;
  WebKitWebContext* context = webkit_web_context_get_default();
  // Must come before the load below, which needs the scheme's handler.
  webkit_web_context_register_uri_scheme(context, "bench", serve, nullptr, nullptr);
  bench.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(bench.window), 600, 200);
  gtk_window_set_keep_above(GTK_WINDOW(bench.window), TRUE);
  bench.view = WEBKIT_WEB_VIEW(webkit_web_view_new_with_context(context));
  gtk_container_add(GTK_CONTAINER(bench.window), GTK_WIDGET(bench.view));
  // Shows only the child; the window stays hidden until the first "show".
  gtk_widget_show(GTK_WIDGET(bench.view));
  g_signal_connect(bench.view, "load-changed", G_CALLBACK(loaded), nullptr);
  g_signal_connect(bench.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  GIOChannel* in = g_io_channel_unix_new(0);
  // bench lives on main's stack, which is enough because callbacks run only inside gtk_main().
  g_io_add_watch(in, G_IO_IN, command, &bench);
  webkit_web_view_load_uri(bench.view, "bench://localhost/index.html");
  gtk_main();
  g_io_channel_unref(in);
  return 0;
}
