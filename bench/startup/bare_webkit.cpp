// Start-up baseline: a bare WebKitGTK window loading a trivial page from a
// custom scheme. Prints "shown" once the loaded page's window is shown.
#include <cstdio>
#include <cstring>

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

namespace {

constexpr const char* kPage = "<!doctype html><html><body><p>baseline</p></body></html>";

void serve(WebKitURISchemeRequest* request, gpointer) {
  g_autoptr(GInputStream) stream =
      g_memory_input_stream_new_from_data(kPage, static_cast<gssize>(std::strlen(kPage)), nullptr);
  webkit_uri_scheme_request_finish(request, stream, static_cast<gint64>(std::strlen(kPage)),
                                   "text/html");
}

void loaded(WebKitWebView*, WebKitLoadEvent event, gpointer window) {
  if (event != WEBKIT_LOAD_FINISHED) return;
  gtk_widget_show_all(GTK_WIDGET(window));
  std::puts("shown");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  WebKitWebContext* context = webkit_web_context_get_default();
  webkit_web_context_register_uri_scheme(context, "bench", serve, nullptr, nullptr);
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1360, 800);
  GtkWidget* view = webkit_web_view_new_with_context(context);
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(view, "load-changed", G_CALLBACK(loaded), window);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bench://localhost/index.html");
  gtk_main();
  return 0;
}
