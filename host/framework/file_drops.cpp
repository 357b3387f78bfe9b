// Files dropped on a window from other programs. The view's own drag
// handlers run after ours, so an outside drag of file URIs is answered here
// and never reaches the page as a navigation; a drag that started in this
// program (the page's own) is left to WebKit.
#include <gtk/gtk.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/framework/detail/native.hpp"
#include "host/framework/detail/signals.hpp"

namespace framework::detail {
namespace {

constexpr const char* kUriList = "text/uri-list";
constexpr const char* kEvent = "files:drop";

// The last pointer position over the view, kept between signals because the dropped data arrives
// after the drop itself.
struct DropState {
  int x = 0;
  int y = 0;
};

// Outside drags offering file URIs are ours; everything else WebKit's.
bool is_ours(GdkDragContext* context) {
  // GTK knows the source widget only for drags begun in this program, so a null one means the drag
  // came from outside.
  if (gtk_drag_get_source_widget(context) != nullptr) return false;
  // The target list belongs to the drag context and is not freed; each atom name is a new string
  // and is.
  for (GList* t = gdk_drag_context_list_targets(context); t != nullptr; t = t->next) {
    g_autofree gchar* name = gdk_atom_name(GDK_POINTER_TO_ATOM(t->data));
    if (g_strcmp0(name, kUriList) == 0) return true;
  }
  return false;
}

DropState& state_of(Window::Impl& impl) {
  auto* state = static_cast<DropState*>(g_object_get_data(G_OBJECT(impl.view), "nivora-drop"));
  if (state == nullptr) {
    state = new DropState();
    // Created on first use and tied to the view, which deletes it when it is finalized. References
    // from state_of must not be kept beyond that.
    g_object_set_data_full(G_OBJECT(impl.view), "nivora-drop", state,
                           [](gpointer p) { delete static_cast<DropState*>(p); });
  }
  return *state;
}

void send(Window::Impl& impl, const nlohmann::json& payload) {
  // Drag signals can still arrive while a window is being taken down; nothing is sent once it is
  // destroyed or has no owner.
  if (impl.destroyed || impl.owner == nullptr) return;
  impl.app->emit_to(impl.options.label, kEvent, payload);
}

gboolean on_motion(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                   gpointer data) {
  // FALSE without stopping the emission lets WebKit's handler see the drag.
  if (!is_ours(context)) return FALSE;
  auto& impl = *static_cast<Window::Impl*>(data);
  auto& at = state_of(impl);
  at = {x, y};
  // Tells the source that a copy would be accepted here; a position left without a status would
  // not count as a drop site.
  gdk_drag_status(context, GDK_ACTION_COPY, time);
  send(impl, {{"type", "over"}, {"paths", nlohmann::json::array()}, {"position", {{"x", x}, {"y", y}}}});
  g_signal_stop_emission_by_name(widget, "drag-motion");
  return TRUE;
}

// GTK also emits drag-leave just before drag-drop, so the page can get "leave" and then "drop" for
// one drag. The stored position is therefore not cleared here.
void on_leave(GtkWidget* widget, GdkDragContext* context, guint, gpointer data) {
  if (!is_ours(context)) return;
  send(*static_cast<Window::Impl*>(data), {{"type", "leave"}, {"paths", nlohmann::json::array()}});
  g_signal_stop_emission_by_name(widget, "drag-leave");
}

gboolean on_drop(GtkWidget* widget, GdkDragContext* context, gint x, gint y, guint time,
                 gpointer data) {
  if (!is_ours(context)) return FALSE;
  state_of(*static_cast<Window::Impl*>(data)) = {x, y};
  // Only asks for the data, which on_received gets later. TRUE accepts the drop, and on_received
  // must then finish the drag.
  gtk_drag_get_data(widget, context, gdk_atom_intern_static_string(kUriList), time);
  g_signal_stop_emission_by_name(widget, "drag-drop");
  return TRUE;
}

void on_received(GtkWidget* widget, GdkDragContext* context, gint, gint,
                 GtkSelectionData* selection, guint, guint time, gpointer data) {
  if (!is_ours(context)) return;
  g_signal_stop_emission_by_name(widget, "drag-data-received");
  auto& impl = *static_cast<Window::Impl*>(data);
  std::vector<std::string> paths;
  gchar** uris = gtk_selection_data_get_uris(selection);
  // The list is null when the selection holds no URIs; the loop is then skipped, and g_strfreev
  // accepts null.
  for (gchar** u = uris; u != nullptr && *u != nullptr; ++u) {
    // Only local files; other URIs (web links, remote shares) are dropped here.
    g_autofree gchar* path = g_filename_from_uri(*u, nullptr, nullptr);
    if (path == nullptr) continue;
    std::string text(path);
    // Repeats are dropped and the first order kept: a, b, a gives a, b.
    if (std::find(paths.begin(), paths.end(), text) == paths.end()) paths.push_back(text);
  }
  g_strfreev(uris);
  // The second flag is FALSE so that the source does not delete its files, as it would after a
  // move. This runs even when no local path was found.
  gtk_drag_finish(context, TRUE, FALSE, time);
  if (impl.app->on_file_dropped) {
    // The app hears of each path before the page does, so it can already know a path when the page
    // answers the event.
    for (const auto& p : paths) impl.app->on_file_dropped(impl.options.label, p);
  }
  // Uses the position stored by on_drop; "drop" is sent even with an empty list of paths, so the
  // page learns that the drag has ended.
  const auto& at = state_of(impl);
  send(impl, {{"type", "drop"}, {"paths", paths}, {"position", {{"x", at.x}, {"y", at.y}}}});
}

}  // namespace

// The handlers hold a plain pointer to impl, so it must stay valid for as long as they are
// connected.
void connect_file_drops(Window::Impl& impl) {
  g_signal_connect(impl.view, "drag-motion", G_CALLBACK(on_motion), &impl);
  g_signal_connect(impl.view, "drag-leave", G_CALLBACK(on_leave), &impl);
  g_signal_connect(impl.view, "drag-drop", G_CALLBACK(on_drop), &impl);
  g_signal_connect(impl.view, "drag-data-received", G_CALLBACK(on_received), &impl);
}

}  // namespace framework::detail
