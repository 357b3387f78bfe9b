// The desktop-scheme watcher: the Settings portal over GDBus and GTK's
// dark preference, which WebKit turns into "prefers-color-scheme".
#include "host/framework/desktop_scheme.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstring>
#include <utility>
#include <vector>

#include "host/framework/detail/portal_value.hpp"
#include "host/framework/portal.hpp"

namespace framework {

// A portal answer of 0 and an empty one both fall through to GTK's value: {0, true} gives dark,
// {1, false} gives dark, {2, true} gives light.
bool prefers_dark(const DesktopScheme& scheme) {
  if (scheme.portal == 1u) return true;
  if (scheme.portal == 2u) return false;
  return scheme.gtk_dark;
}

namespace detail {

std::optional<std::uint32_t> portal_color_scheme(GVariant* value) {
  if (!value) return std::nullopt;
  GVariant* v = g_variant_ref(value);
  // Each round takes a reference to the inner value before dropping the outer one, so exactly one
  // reference is held when the loop ends. The text form <<uint32 0>> takes two rounds, a bare
  // uint32 none.
  while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  std::optional<std::uint32_t> out;
  // The type is tested first because g_variant_get_uint32 may only be called on a uint32; an int32
  // 1 is therefore refused although its number would fit.
  if (g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32) && g_variant_get_uint32(v) <= 2u) {
    out = g_variant_get_uint32(v);
  }
  g_variant_unref(v);
  return out;
}

}  // namespace detail

namespace {

constexpr const char* kSettings = "org.freedesktop.portal.Settings";
constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";
constexpr const char* kPreferDark = "gtk-application-prefer-dark-theme";

struct Watcher {
  DesktopScheme scheme;
  std::vector<std::function<void(const DesktopScheme&)>> listeners;
  // Lets on_gtk_changed tell the desktop's changes from the watcher's own.
  bool applying = false;  // our own write to GTK's setting is under way
  GDBusConnection* bus = nullptr;

  void publish() {
    // GTK is updated first, so a listener already finds the setting in line with the scheme it is
    // given.
    apply_to_gtk();
    for (const auto& l : listeners) l(scheme);
  }

  // The web views read GTK's setting, so the portal's answer is written there.
  void apply_to_gtk() {
    GtkSettings* s = gtk_settings_get_default();
    if (!s) return;
    gboolean now = FALSE;
    g_object_get(s, kPreferDark, &now, nullptr);
    const bool want = prefers_dark(scheme);
    // Without a difference nothing is written, and so no notification is raised.
    if ((now != FALSE) == want) return;
    // g_object_set runs the notify handler before it returns. Without the flag, the portal's
    // answer would be stored as gtk_dark and the desktop's own preference lost.
    applying = true;
    g_object_set(s, kPreferDark, want ? TRUE : FALSE, nullptr);
    applying = false;
  }

  void take(GVariant* value) {
    // A refused value keeps the last good answer, and a repeated one does not call the listeners
    // again.
    if (auto s = detail::portal_color_scheme(value); s && s != scheme.portal) {
      scheme.portal = s;
      publish();
    }
  }
};

Watcher* watcher = nullptr;  // main thread only, for the life of the process

void on_gtk_changed(GObject* settings, GParamSpec*, gpointer) {
  if (watcher->applying) return;
  gboolean dark = FALSE;
  g_object_get(settings, kPreferDark, &dark, nullptr);
  watcher->scheme.gtk_dark = dark != FALSE;
  // Publishing also restores the portal's choice: if the portal says dark and the desktop turns
  // GTK's preference off, apply_to_gtk sets it on again.
  watcher->publish();
}

void on_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* params, gpointer) {
  // g_variant_get needs a value that matches its format string, so the shape is checked before
  // unpacking.
  if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar *ns = nullptr, *key = nullptr;
  g_autoptr(GVariant) value = nullptr;
  // The & borrows both strings from params, so they are not freed; the v yields a new reference,
  // which g_autoptr drops.
  g_variant_get(params, "(&s&sv)", &ns, &key, &value);
  if (std::strcmp(ns, kNamespace) == 0 && std::strcmp(key, kKey) == 0) watcher->take(value);
}

void take_reply(GVariant* reply) {
  if (!g_variant_is_of_type(reply, G_VARIANT_TYPE("(v)"))) return;
  g_autoptr(GVariant) value = nullptr;
  g_variant_get(reply, "(v)", &value);
  watcher->take(value);
}

void on_read(GObject* source, GAsyncResult* result, gpointer) {
  // No portal, or one without the setting: GTK's preference stays in charge.
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  if (reply) take_reply(reply);
}

void read_setting(const char* method, GAsyncReadyCallback done) {
  // No reply type is demanded here, which is why take_reply checks the shape itself. The call is
  // asynchronous and gives up after 5000 ms.
  g_dbus_connection_call(watcher->bus, kPortalBusName, kPortalObjectPath, kSettings, method,
                         g_variant_new("(ss)", kNamespace, kKey), nullptr,
                         G_DBUS_CALL_FLAGS_NO_AUTO_START, 5000, nullptr, done, nullptr);
}

// Portals before version 2 have only the older Read.
void on_read_one(GObject* source, GAsyncResult* result, gpointer) {
  g_autoptr(GError) error = nullptr;
  g_autoptr(GVariant) reply =
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {
    // Only a missing method is worth a second try; after other errors, such as a timeout, the
    // portal value stays empty.
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD)) {
      read_setting("Read", on_read);
    }
    return;
  }
  take_reply(reply);
}

void start() {
  // Lives as long as the process, like the windows that follow it.
  static Watcher instance;
  // Set before the signals are connected, because the callbacks reach their state through this
  // pointer.
  watcher = &instance;
  if (GtkSettings* s = gtk_settings_get_default()) {
    gboolean dark = FALSE;
    g_object_get(s, kPreferDark, &dark, nullptr);
    // Read before any portal answer can be written to GTK, so it holds the desktop's own value.
    instance.scheme.gtk_dark = dark != FALSE;
    g_signal_connect(s, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_gtk_changed),
                     nullptr);
  }
  instance.bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!instance.bus) return;
  // Subscribed before the first read, so a change made while the reply is on its way is not
  // missed.
  g_dbus_connection_signal_subscribe(instance.bus, kPortalBusName, kSettings, "SettingChanged",
                                     kPortalObjectPath, kNamespace, G_DBUS_SIGNAL_FLAGS_NONE,
                                     on_changed, nullptr, nullptr);
  read_setting("ReadOne", on_read_one);
}

}  // namespace

void follow_desktop_scheme(std::function<void(const DesktopScheme&)> listener) {
  if (!watcher) start();
  if (!listener) return;
  // The first call happens here rather than through publish, so earlier listeners are not called
  // again. An empty listener only starts the watcher.
  listener(watcher->scheme);
  watcher->listeners.push_back(std::move(listener));
}

}  // namespace framework
