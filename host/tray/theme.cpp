// The bar-brightness watcher: the Settings portal over GDBus, GTK's setting.
#include "host/tray/theme.hpp"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <memory>
#include <string>

namespace tray {

bool light_bar_of(std::string_view desktop, std::optional<std::uint32_t> portal_scheme,
                  bool gtk_prefers_dark) {
  if (desktop.find("GNOME") != std::string_view::npos) return false;
  if (portal_scheme == 1u) return false;
  if (portal_scheme == 2u) return true;
  return !gtk_prefers_dark;
}

namespace {

constexpr const char* kPortal = "org.freedesktop.portal.Desktop";
constexpr const char* kPath = "/org/freedesktop/portal/desktop";
constexpr const char* kSettings = "org.freedesktop.portal.Settings";

struct Watch {
  std::function<void(bool)> report;
  std::optional<std::uint32_t> scheme;
  void publish() {
    const char* desktop = std::getenv("XDG_CURRENT_DESKTOP");
    gboolean dark = FALSE;
    if (GtkSettings* s = gtk_settings_get_default()) {
      g_object_get(s, "gtk-application-prefer-dark-theme", &dark, nullptr);
    }
    report(light_bar_of(desktop ? desktop : "", scheme, dark != FALSE));
  }
};

// The portal wraps the value in one or two variants; anything but a uint32 is ignored.
std::optional<std::uint32_t> scheme_of(GVariant* value) {
  GVariant* v = g_variant_ref(value);
  while (v && g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  std::optional<std::uint32_t> out;
  if (v && g_variant_is_of_type(v, G_VARIANT_TYPE_UINT32)) out = g_variant_get_uint32(v);
  if (v) g_variant_unref(v);
  return out;
}

void on_changed(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                GVariant* params, gpointer data) {
  if (!g_variant_is_of_type(params, G_VARIANT_TYPE("(ssv)"))) return;
  const gchar *ns = nullptr, *key = nullptr;
  GVariant* value = nullptr;
  g_variant_get(params, "(&s&sv)", &ns, &key, &value);
  auto* watch = static_cast<Watch*>(data);
  if (std::string(ns) == "org.freedesktop.appearance" && std::string(key) == "color-scheme") {
    if (auto s = scheme_of(value)) {
      watch->scheme = s;
      watch->publish();
    }
  }
  g_variant_unref(value);
}

void on_read(GObject* source, GAsyncResult* result, gpointer data) {
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  if (!reply) return;
  GVariant* value = nullptr;
  g_variant_get(reply, "(v)", &value);
  auto* watch = static_cast<Watch*>(data);
  if (auto s = scheme_of(value)) {
    watch->scheme = s;
    watch->publish();
  }
  g_variant_unref(value);
  g_variant_unref(reply);
}

void on_gtk_changed(GObject*, GParamSpec*, gpointer data) { static_cast<Watch*>(data)->publish(); }

}  // namespace

void watch_theme(std::function<void(bool light)> report) {
  // Lives as long as the process, like the status item.
  auto* watch = new Watch{std::move(report), std::nullopt};
  watch->publish();
  if (GtkSettings* s = gtk_settings_get_default()) {
    g_signal_connect(s, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(on_gtk_changed),
                     watch);
  }
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return;
  g_dbus_connection_signal_subscribe(bus, kPortal, kSettings, "SettingChanged", kPath, nullptr,
                                     G_DBUS_SIGNAL_FLAGS_NONE, on_changed, watch, nullptr);
  g_dbus_connection_call(bus, kPortal, kPath, kSettings, "Read",
                         g_variant_new("(ss)", "org.freedesktop.appearance", "color-scheme"),
                         G_VARIANT_TYPE("(v)"), G_DBUS_CALL_FLAGS_NO_AUTO_START, 2000, nullptr,
                         on_read, watch);
}

}  // namespace tray
