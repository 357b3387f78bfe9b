// GtkFileChooserNative for saving; org.freedesktop.FileManager1 over GIO for
// revealing, with the folder's default handler as the fallback.
#include "host/framework/file_dialogs.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <string>
#include <utility>
#include <vector>

#include "host/framework/app.hpp"
#include "host/framework/detail/gobject_ptr.hpp"
#include "host/framework/detail/native.hpp"

namespace framework {
namespace {

// A window kept above the others (the timer) would cover the dialog's buttons:
// while the dialog is open those windows are let down, and kept above again after.
class AboveLowered {
 public:
  // A window is noted only if it was kept above and lowering it succeeded, so the destructor does
  // not raise windows that were never above.
  explicit AboveLowered(App& app) : app_(&app) {
    for (const auto& label : app.labels()) {
      Window* w = app.window(label);
      if (w && w->is_kept_above() && w->set_keep_above(false)) lowered_.push_back(label);
    }
  }
  ~AboveLowered() {
    for (const auto& label : lowered_) {
      // Looked up again by label, since the window may have been closed while the dialog was open.
      if (Window* w = app_->window(label)) (void)w->set_keep_above(true);  // false: gone or no such display
    }
  }
  // Moved into its dialog's pending record: only the last holder raises them again.
  AboveLowered(AboveLowered&& other) noexcept
      : app_(other.app_), lowered_(std::exchange(other.lowered_, {})) {}
  // A copy would carry the same labels, and the first of the two to be destroyed would raise the
  // windows while the dialog is still open.
  AboveLowered(const AboveLowered&) = delete;
  AboveLowered& operator=(const AboveLowered&) = delete;
  AboveLowered& operator=(AboveLowered&&) = delete;

 private:
  App* app_;
  // Labels rather than Window pointers, which could dangle by the time the dialog closes.
  std::vector<std::string> lowered_;
};

// Everything one open dialog needs until it is answered. Members are destroyed in reverse order,
// so the lowered windows are raised again before the dialog's reference is dropped.
struct PendingSave {
  detail::GObjectPtr<GtkFileChooserNative> dialog;
  std::function<void(SaveAnswer)> done;
  AboveLowered lowered;
};

void on_save_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  // Takes back the ownership that ask released, so the record is freed on every return path, after
  // done has run.
  std::unique_ptr<PendingSave> pending(static_cast<PendingSave*>(data));
  // Disconnected while the dialog is still alive, so no later response can reach the freed record.
  g_signal_handlers_disconnect_by_data(dialog, data);
  if (response != GTK_RESPONSE_ACCEPT) {
    // Cancelling is a successful answer holding no path. It differs from the empty string given
    // below for a location without a filename.
    pending->done(std::optional<std::string>());
    return;
  }
  g_autofree gchar* file = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog));
  // A chosen location that is not a local file (a network share) has no filename.
  pending->done(file ? std::optional<std::string>(file) : std::optional<std::string>(std::string()));
}

class NativeSaveDialog final : public SaveDialog {
 public:
  explicit NativeSaveDialog(App& app) : app_(app) {}

  void ask(const std::string& parent_label, const std::string& suggested_name,
           std::function<void(SaveAnswer)> done) override {
    Window* parent = app_.window(parent_label);
    // With no parent window the dialog is shown without one to stay over.
    GtkWindow* transient = parent ? GTK_WINDOW(parent->impl().window) : nullptr;
    GtkFileChooserNative* raw = gtk_file_chooser_native_new(
        "Save", transient, GTK_FILE_CHOOSER_ACTION_SAVE, "_Save", "_Cancel");
    if (!raw) {
      // Answered before the record is built, so no window has been lowered and nothing needs
      // undoing.
      done(err(std::string("the save dialog could not be created")));
      return;
    }
    // Building the record lowers the kept-above windows, so this must come before the dialog is
    // shown. The raw pointer stays valid below because the record holds the reference.
    auto pending = std::make_unique<PendingSave>(PendingSave{detail::adopt(raw), std::move(done), AboveLowered(app_)});
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(raw);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    gtk_file_chooser_set_current_name(chooser, suggested_name.c_str());
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(raw), TRUE);
    // The pending record owns the dialog until its one response arrives.
    g_signal_connect(raw, "response", G_CALLBACK(on_save_response), pending.get());
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(raw));
    // From here on_save_response owns the record; freeing it here would destroy the dialog while
    // it is on screen.
    static_cast<void>(pending.release());
  }

 private:
  App& app_;
};

struct PendingOpen {
  detail::GObjectPtr<GtkFileChooserNative> dialog;
  std::function<void(OpenAnswer)> done;
  AboveLowered lowered;
};

// Follows the same ownership steps as on_save_response, but collects a list of paths.
void on_open_response(GtkNativeDialog* dialog, gint response, gpointer data) {
  std::unique_ptr<PendingOpen> pending(static_cast<PendingOpen*>(data));
  g_signal_handlers_disconnect_by_data(dialog, data);
  if (response != GTK_RESPONSE_ACCEPT) {
    pending->done(std::optional<std::vector<std::string>>());
    return;
  }
  std::vector<std::string> paths;
  // Both the list and its strings belong to the caller, so the paths are copied out before
  // everything is freed.
  GSList* files = gtk_file_chooser_get_filenames(GTK_FILE_CHOOSER(dialog));
  for (GSList* it = files; it != nullptr; it = it->next) {
    paths.emplace_back(static_cast<const char*>(it->data));
  }
  g_slist_free_full(files, g_free);
  pending->done(std::optional<std::vector<std::string>>(std::move(paths)));
}

class NativeOpenDialog final : public OpenDialog {
 public:
  explicit NativeOpenDialog(App& app) : app_(app) {}

  void ask(const std::string& parent_label, const OpenRequest& request,
           std::function<void(OpenAnswer)> done) override {
    Window* parent = app_.window(parent_label);
    GtkWindow* transient = parent ? GTK_WINDOW(parent->impl().window) : nullptr;
    GtkFileChooserNative* raw = gtk_file_chooser_native_new(
        "Open", transient, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open", "_Cancel");
    if (!raw) {
      done(err(std::string("the open dialog could not be created")));
      return;
    }
    auto pending = std::make_unique<PendingOpen>(PendingOpen{detail::adopt(raw), std::move(done), AboveLowered(app_)});
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(raw);
    gtk_file_chooser_set_select_multiple(chooser, request.multiple ? TRUE : FALSE);
    // Limits the choice to local files, so the chosen entries have filenames for on_open_response
    // to copy.
    gtk_file_chooser_set_local_only(chooser, TRUE);
    // An extension of "csv" becomes the pattern "*.csv". It is the only filter added, so the
    // dialog offers no way to list other files; with an empty extension no filter is set.
    if (!request.extension.empty()) {
      GtkFileFilter* filter = gtk_file_filter_new();
      gtk_file_filter_set_name(filter, request.filter_name.c_str());
      gtk_file_filter_add_pattern(filter, ("*." + request.extension).c_str());
      gtk_file_chooser_add_filter(chooser, filter);  // takes the floating reference
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(raw), TRUE);
    // The handler gets the record's address, which stays the same when the unique_ptr lets go of
    // it below.
    g_signal_connect(raw, "response", G_CALLBACK(on_open_response), pending.get());
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(raw));
    static_cast<void>(pending.release());
  }

 private:
  App& app_;
};

// Passed from reveal to on_bus, then to on_shown or open_folder. Each stage takes it back into a
// unique_ptr first, so one owner exists at a time and done is called by the stage that ends the
// chain.
struct PendingReveal {
  std::string path;
  std::function<void(Result<void, std::string>)> done;
};

// Hands the folder to its default handler; the file itself is not selected then.
void open_folder(std::unique_ptr<PendingReveal> pending) {
  g_autoptr(GFile) file = g_file_new_for_path(pending->path.c_str());
  g_autoptr(GFile) folder = g_file_get_parent(file);
  // The root folder has no parent, so for "/" the path itself is opened.
  g_autofree gchar* uri = g_file_get_uri(folder ? folder : file);
  g_autoptr(GError) error = nullptr;
  if (!g_app_info_launch_default_for_uri(uri, nullptr, &error)) {
    pending->done(err(std::string(error ? error->message : "no handler for the folder")));
    return;
  }
  pending->done({});
}

void on_shown(GObject* source, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingReveal> pending(static_cast<PendingReveal*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  // Any failed call leads to the folder fallback, whether no file manager offers the service or it
  // did not answer in time. The error text is dropped, because done reports the result of the
  // fallback instead.
  if (!reply) {
    open_folder(std::move(pending));
    return;
  }
  pending->done({});
}

void on_bus(GObject*, GAsyncResult* result, gpointer data) {
  std::unique_ptr<PendingReveal> pending(static_cast<PendingReveal*>(data));
  g_autoptr(GError) error = nullptr;
  g_autoptr(GDBusConnection) bus = g_bus_get_finish(result, &error);
  if (!bus) {
    open_folder(std::move(pending));  // no session bus: no file manager to ask
    return;
  }
  g_autoptr(GFile) file = g_file_new_for_path(pending->path.c_str());
  g_autofree gchar* uri = g_file_get_uri(file);
  // The ^as format reads strings up to a null pointer, so the array must end with one.
  // g_variant_new copies them, so uri may be freed when this function returns.
  const gchar* uris[] = {uri, nullptr};
  constexpr int kTimeoutMs = 10000;  // a file manager started by the bus can take a while
  g_dbus_connection_call(bus, "org.freedesktop.FileManager1", "/org/freedesktop/FileManager1",
                         "org.freedesktop.FileManager1", "ShowItems",
                         g_variant_new("(^ass)", uris, ""), nullptr, G_DBUS_CALL_FLAGS_NONE,
                         kTimeoutMs, nullptr, on_shown, pending.release());
}

class SystemRevealer final : public Revealer {
 public:
  void reveal(const std::string& path,
              std::function<void(Result<void, std::string>)> done) override {
    auto pending = std::make_unique<PendingReveal>(PendingReveal{path, std::move(done)});
    // The bus is fetched asynchronously, so reveal returns without blocking the main thread and
    // done runs later from the main loop.
    g_bus_get(G_BUS_TYPE_SESSION, nullptr, on_bus, pending.release());
  }
};

}  // namespace

// The dialog keeps a reference to app, so app must outlive it; the same holds for the open dialog
// below.
std::unique_ptr<SaveDialog> make_native_save_dialog(App& app) {
  return std::make_unique<NativeSaveDialog>(app);
}

std::unique_ptr<OpenDialog> make_native_open_dialog(App& app) {
  return std::make_unique<NativeOpenDialog>(app);
}

std::unique_ptr<Revealer> make_system_revealer() { return std::make_unique<SystemRevealer>(); }

}  // namespace framework
