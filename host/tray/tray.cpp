// The status item's GTK side: the indicator, its menu, its glyph files.
#include "host/tray/tray.hpp"

#include <X11/Xlib.h>
#include <gdk/gdk.h>
#include <gdk/gdkx.h>
#include <glib.h>
#include <gtk/gtk.h>
#include <libayatana-appindicator/app-indicator.h>
#include <libdbusmenu-glib/server.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>

#include "host/framework/detail/gobject_ptr.hpp"
#include "host/tray/accel.hpp"
#include "host/tray/glyph.hpp"
#include "host/tray/lost_tray.hpp"
#include "host/tray/model.hpp"
#include "host/tray/theme.hpp"

namespace tray {
namespace {

constexpr const char* kId = "main-tray";

struct TrayState {
  std::mutex model_mutex;
  std::optional<TrayModel> model;
  std::mutex glyph_mutex;
  std::optional<GlyphColour> applied;
  int applied_size = 0;
  std::atomic<bool> light_bar{true};
  std::atomic<bool> connected{false};
  // Main thread only.
  AppIndicator* indicator = nullptr;
  // One group for every menu the item is given: a replaced menu's accelerator
  // labels still disconnect from it while that menu is torn down.
  framework::detail::GObjectPtr<GtkAccelGroup> accels;
  std::filesystem::path icon_dir;
};

std::shared_ptr<TrayState> state_of(framework::App& app) { return app.state<TrayState>(); }

std::optional<double> primary_scale() {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  if (!monitor && display) monitor = gdk_display_get_monitor(display, 0);
  if (!monitor) return std::nullopt;
  return static_cast<double>(gdk_monitor_get_scale_factor(monitor));
}

// Writes one glyph where the indicator's icon path points, once per run.
framework::Result<void, std::string> write_glyph(const std::filesystem::path& dir,
                                                 GlyphColour colour, int size) {
  const std::string_view png = glyph_png(colour, size);
  if (auto decoded = decode_png(png); !decoded) return framework::err(decoded.error());
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const auto path = dir / (glyph_name(colour, size) + ".png");
  if (std::filesystem::exists(path, ec)) return {};
  std::ofstream out(path, std::ios::binary);
  out.write(png.data(), static_cast<std::streamsize>(png.size()));
  if (!out) return framework::err("cannot write " + path.string());
  return {};
}

struct Activation {
  framework::App* app;
  std::string id;
};

void on_activate(GtkMenuItem*, gpointer data) {
  const auto* a = static_cast<Activation*>(data);
  // "show" works even while the main window's page is busy or hidden; it is
  // this item's click (the middle click runs it too), so it says so.
  if (a->id == "show") {
    show_main(*a->app);
    a->app->emit_to("main", "tray:click", nullptr);
  }
  a->app->emit_to("main", "tray:action", {{"id", a->id}});
}

void free_activation(gpointer data, GClosure*) { delete static_cast<Activation*>(data); }

GtkWidget* build_row(framework::App& app, const MenuRow& row, GtkAccelGroup* accels) {
  if (row.kind == ItemKind::separator) return gtk_separator_menu_item_new();
  GtkWidget* item = row.kind == ItemKind::check ? gtk_check_menu_item_new_with_label(row.label.c_str())
                                                : gtk_menu_item_new_with_label(row.label.c_str());
  if (row.kind == ItemKind::check) {
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(item), row.checked);
  }
  if (!row.accel_text.empty()) {
    guint key = 0;
    GdkModifierType mods{};
    if (const auto accel = gtk_accelerator_of_chord(row.accel_text)) {
      gtk_accelerator_parse(accel->c_str(), &key, &mods);
    }
    // An accelerator in a group, not only on the label: the exported menu
    // reads the hint from the item's accelerator closure.
    if (key != 0) {
      gtk_widget_add_accelerator(item, "activate", accels, key, mods, GTK_ACCEL_VISIBLE);
    }
  }
  gtk_widget_set_sensitive(item, row.enabled);
  g_signal_connect_data(item, "activate", G_CALLBACK(on_activate), new Activation{&app, row.id},
                        free_activation, GConnectFlags{});
  return item;
}

// A widget takes the process's default direction unless told otherwise, so
// the menu, its items and their labels are each set.
void set_direction(GtkWidget* widget, GtkTextDirection dir) {
  gtk_widget_set_direction(widget, dir);
  if (!GTK_IS_CONTAINER(widget)) return;
  gtk_container_forall(
      GTK_CONTAINER(widget),
      [](GtkWidget* child, gpointer data) {
        set_direction(child, static_cast<GtkTextDirection>(GPOINTER_TO_INT(data)));
      },
      GINT_TO_POINTER(dir));
}

// A panel lays the exported menu out in the direction its server states,
// which otherwise follows the process locale, not the app's language.
void set_exported_direction(AppIndicator* indicator, bool rtl) {
  DbusmenuServer* server = nullptr;
  g_object_get(indicator, "dbus-menu-server", &server, nullptr);
  if (!server) return;
  framework::detail::GObjectPtr<DbusmenuServer> held(server);
  dbusmenu_server_set_text_direction(
      server, rtl ? DBUSMENU_TEXT_DIRECTION_RTL : DBUSMENU_TEXT_DIRECTION_LTR);
}

// Panels without a plain click open the menu on any activation; a middle
// click runs "show" through the secondary target.
void apply_menu(framework::App& app, TrayState& state, const std::optional<TrayModel>& model) {
  if (!state.indicator) return;
  if (!state.accels) state.accels.reset(gtk_accel_group_new());
  GtkWidget* menu = gtk_menu_new();
  gtk_menu_set_accel_group(GTK_MENU(menu), state.accels.get());
  GtkWidget* show = nullptr;
  for (const auto& row : menu_rows(model)) {
    GtkWidget* item = build_row(app, row, state.accels.get());
    if (row.id == "show") show = item;
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), item);
  }
  const bool rtl = model && model->rtl;
  set_direction(menu, rtl ? GTK_TEXT_DIR_RTL : GTK_TEXT_DIR_LTR);
  gtk_widget_show_all(menu);
  app_indicator_set_menu(state.indicator, GTK_MENU(menu));
  set_exported_direction(state.indicator, rtl);
  if (show) app_indicator_set_secondary_activate_target(state.indicator, show);
  app_indicator_set_title(state.indicator, model ? model->tooltip.c_str() : "Nivora");
}

void on_connection(AppIndicator*, gboolean connected, gpointer data) {
  static_cast<TrayState*>(data)->connected = connected != FALSE;
}

}  // namespace

framework::Result<void, std::string> create(framework::App& app) {
  auto state = std::make_shared<TrayState>();
  app.manage(state);
  const int size = glyph_size(primary_scale());
  const gchar* cache = g_get_user_cache_dir();
  state->icon_dir = std::filesystem::path(cache) / app.options().identifier / "tray";
  for (GlyphColour colour : {GlyphColour::dark, GlyphColour::white}) {
    for (int s : {16, 20, 24, 32}) {
      if (auto written = write_glyph(state->icon_dir, colour, s); !written) {
        return framework::err(written.error());
      }
    }
  }
  const std::string icon = glyph_name(GlyphColour::dark, size);
  state->indicator = app_indicator_new_with_path(kId, icon.c_str(),
                                                 APP_INDICATOR_CATEGORY_APPLICATION_STATUS,
                                                 state->icon_dir.c_str());
  if (!state->indicator) return framework::err(std::string("the status item could not be built"));
  tolerate_lost_tray_icon();
  g_signal_connect(state->indicator, "connection-changed", G_CALLBACK(on_connection), state.get());
  app_indicator_set_status(state->indicator, APP_INDICATOR_STATUS_ACTIVE);
  apply_menu(app, *state, std::nullopt);
  watch_theme([&app](bool light) {
    on_taskbar_theme(app, nlohmann::json{{"light", light}}.dump());
  });
  refresh_icon(app);
  return {};
}

void refresh_icon(framework::App& app) {
  const auto state = state_of(app);
  if (!state || !state->indicator) return;
  const GlyphColour colour = glyph_colour(state->light_bar.load());
  const int size = glyph_size(primary_scale());
  {
    std::lock_guard lock(state->glyph_mutex);
    if (state->applied == colour && state->applied_size == size) return;
  }
  if (auto written = write_glyph(state->icon_dir, colour, size); !written) {
    std::fprintf(stderr, "nivora: cannot decode the tray glyph: %s\n", written.error().c_str());
    return;
  }
  app_indicator_set_icon_full(state->indicator, glyph_name(colour, size).c_str(), "Nivora");
  std::lock_guard lock(state->glyph_mutex);
  state->applied = colour;
  state->applied_size = size;
}

void show_main(framework::App& app) {
  framework::Window* main = app.window("main");
  if (!main) return;
  main->show();
  main->unminimize();
  main->focus();
}

void on_taskbar_theme(framework::App& app, const std::string& payload) {
  const auto value = nlohmann::json::parse(payload, nullptr, false);
  if (!value.is_object() || !value.contains("light") || !value["light"].is_boolean()) return;
  const auto state = state_of(app);
  if (!state) return;
  state->light_bar = value["light"].get<bool>();
  refresh_icon(app);
}

framework::Result<nlohmann::json, host::CmdError> set_model(framework::App& app,
                                                            const nlohmann::json& value) {
  auto model = parse_model(value);
  if (!model) return framework::err(host::CmdError{"invalidArgument", model.error()});
  if (auto valid = model.value().validate(); !valid) return framework::err(valid.error());
  const auto state = state_of(app);
  if (!state) return framework::err(host::CmdError{"internal", "the tray is not created"});
  {
    std::lock_guard lock(state->model_mutex);
    state->model = model.value();
  }
  apply_menu(app, *state, model.value());
  refresh_icon(app);
  return nlohmann::json();
}

namespace {

// Without a watcher the indicator falls back to an XEmbed icon, which docks
// wherever an older panel's tray owns the screen's tray selection.
bool xembed_tray_present() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return false;
  const int screen = gdk_x11_screen_get_screen_number(gdk_display_get_default_screen(display));
  const std::string name = "_NET_SYSTEM_TRAY_S" + std::to_string(screen);
  const Atom selection = gdk_x11_get_xatom_by_name_for_display(display, name.c_str());
  return XGetSelectionOwner(GDK_DISPLAY_XDISPLAY(display), selection) != None;
}

}  // namespace

bool shows(framework::App& app) {
  const auto state = state_of(app);
  if (!state || !state->indicator) return false;
  return state->connected.load() || xembed_tray_present();
}

}  // namespace tray
