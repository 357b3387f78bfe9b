// A window offering the files named on the command line as a drag of
// "text/uri-list", as a file manager does. Drag from anywhere in it; it
// prints "ready" once it is on screen and "sent" each time a drop took the data.
#include <gtk/gtk.h>
#include <stdio.h>

static gchar **uris;

static void on_get(GtkWidget *widget, GdkDragContext *context, GtkSelectionData *data, guint info,
                   guint time, gpointer user) {
  (void)widget, (void)context, (void)info, (void)time, (void)user;
  gtk_selection_data_set_uris(data, uris);
  puts("sent");
  fflush(stdout);
}

static gboolean on_mapped(GtkWidget *widget, GdkEvent *event, gpointer user) {
  (void)widget, (void)event, (void)user;
  puts("ready");
  fflush(stdout);
  return FALSE;
}

int main(int argc, char **argv) {
  gtk_init(&argc, &argv);
  if (argc < 2) {
    fprintf(stderr, "usage: drag-source FILE...\n");
    return 2;
  }
  uris = g_new0(gchar *, argc);
  for (int i = 1; i < argc; ++i) {
    g_autoptr(GFile) file = g_file_new_for_commandline_arg(argv[i]);
    uris[i - 1] = g_file_get_uri(file);
  }
  GtkWidget *window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), "drag-source");
  gtk_window_set_default_size(GTK_WINDOW(window), 160, 120);
  gtk_window_move(GTK_WINDOW(window), 0, 0);
  GtkWidget *box = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(box), gtk_label_new("files"));
  gtk_container_add(GTK_CONTAINER(window), box);
  gtk_drag_source_set(box, GDK_BUTTON1_MASK, NULL, 0, GDK_ACTION_COPY);
  gtk_drag_source_add_uri_targets(box);
  g_signal_connect(box, "drag-data-get", G_CALLBACK(on_get), NULL);
  g_signal_connect(window, "map-event", G_CALLBACK(on_mapped), NULL);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
