// App: the main loop, the shared web context and the windows by label.
#include "host/framework/app.hpp"

#include <glib-unix.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "host/framework/detail/native.hpp"
#include "host/framework/detail/signals.hpp"

namespace framework {
namespace {

// Clamps the thread count to 2..8. hardware_concurrency may return 0 when it cannot tell, so 0 and
// 1 give 2, 6 stays 6 and 32 gives 8.
std::size_t pool_size() {
  const unsigned n = std::thread::hardware_concurrency();
  return n < 2 ? 2 : (n > 8 ? 8 : n);
}

// GLib callback that runs a boxed closure. Exceptions have to end here, since they must not unwind
// through GLib's C frames. It does not free the closure; that is left to free_posted.
gboolean run_posted(gpointer data) {
  try {
    (*static_cast<std::function<void()>*>(data))();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nivora: a main-thread task failed: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "nivora: a main-thread task failed\n");
  }
  return G_SOURCE_REMOVE;
}

// Destroy-notify that goes with run_posted. GLib calls it when the source is destroyed, so a
// closure that never ran is freed as well.
void free_posted(gpointer data) { delete static_cast<std::function<void()>*>(data); }

std::thread::id main_thread;  // written once by mark_main_thread before other threads exist

}  // namespace

std::optional<std::filesystem::path> data_root(const std::string& identifier) {
  // An empty variable counts as unset. A set one is used as it stands, without the identifier
  // appended.
  if (const char* forced = std::getenv("NIVORA_DATA_ROOT"); forced && *forced) {
    return std::filesystem::path(forced);
  }
  const char* base = g_get_user_data_dir();
  // An empty identifier is refused because the result would otherwise be the data folder shared by
  // all of the user's programs.
  if (!base || !*base || identifier.empty()) return std::nullopt;
  return std::filesystem::path(base) / identifier;
}

std::optional<std::filesystem::path> config_dir() {
  const char* dir = g_get_user_config_dir();
  if (!dir || !*dir) return std::nullopt;
  return std::filesystem::path(dir);
}

std::filesystem::path temp_dir() { return std::filesystem::path(g_get_tmp_dir()); }

std::optional<std::string> system_locale() {
  // GLib lists the names by preference, so the first one is the user's choice. "ar_EG.UTF-8" is
  // compared as "ar_EG" but returned whole, encoding included.
  const gchar* const* names = g_get_language_names();
  if (!names || !names[0] || !*names[0]) return std::nullopt;
  const std::string first = names[0];
  // "C.UTF-8" and "POSIX@x" are still the untranslated locale.
  const std::string base = first.substr(0, first.find_first_of(".@"));
  if (base == "C" || base == "POSIX") return std::nullopt;
  return first;
}

App::App(AppOptions options)
    : options_(std::move(options)), native_(std::make_unique<Native>()), pool_(pool_size()) {}

App::~App() {
  // Windows go first, while the loop, the web context and the options they may still use exist.
  windows_.clear();
  // The loop is null when create failed in setup_context.
  if (native_->loop) g_main_loop_unref(native_->loop);
}

// The order matters: the backends must be chosen before GTK opens the display, and the context
// must exist before any window is built. The App lives on the heap because setup_context hands its
// address to WebKit callbacks, so it may not move afterwards.
Result<std::unique_ptr<App>, std::string> App::create(AppOptions options) {
  mark_main_thread();
  // X11 first (XWayland on a Wayland session): windows may then place
  // themselves, stay on top and read their work areas.
  gdk_set_allowed_backends("x11,wayland");
  if (!gtk_init_check(nullptr, nullptr)) return err(std::string("cannot open the display"));
  std::unique_ptr<App> app(new App(std::move(options)));
  if (auto ok = detail::setup_context(*app); !ok) return err(ok.error());
  app->native_->loop = g_main_loop_new(nullptr, FALSE);
  return app;
}

int App::run() {
  // Quitting a loop that is not running has no effect on a later run, so an earlier exit() is
  // remembered in the flag. Without this test the loop would start and wait for a second exit().
  if (!native_->exit_requested) g_main_loop_run(native_->loop);
  return native_->exit_code;
}

void App::exit(int code) {
  native_->exit_code = code;
  native_->exit_requested = true;
  if (native_->loop) g_main_loop_quit(native_->loop);
}

void App::mark_main_thread() { main_thread = std::this_thread::get_id(); }

void App::post_to_main(std::function<void()> fn) {
  // The heap closure is owned by the source and freed by its destroy-notify.
  auto* heap = new std::function<void()>(std::move(fn));
  // `fn` has finished, or failed and been logged, when this branch returns, so it runs in the
  // middle of its caller.
  if (std::this_thread::get_id() == main_thread) {
    g_main_context_invoke_full(nullptr, G_PRIORITY_DEFAULT, run_posted, heap, free_posted);
    return;
  }
  // invoke_full would run it right here if the main loop had let go of the
  // context (before it starts or after it ends); a queued source never does.
  GSource* source = g_idle_source_new();
  // Idle sources start at a lower priority; raising it keeps posted work from waiting behind all
  // default-priority events.
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(source, run_posted, heap, free_posted);
  g_source_attach(source, nullptr);
  // The main context holds its own reference after the attach; this drops only the creator's.
  g_source_unref(source);
}

// GLib dispatches these from the main loop and not inside the signal handler, so `fn` may allocate
// and take locks. Each signal gets its own heap closure, since free_posted deletes one per source;
// all three share the single `fn`.
void App::on_termination(std::function<void()> fn) {
  auto shared = std::make_shared<std::function<void()>>(std::move(fn));
  for (int signum : {SIGTERM, SIGINT, SIGHUP}) {
    g_unix_signal_add_full(
        G_PRIORITY_HIGH, signum,
        [](gpointer data) -> gboolean {
          run_posted(data);
          // The result of run_posted is ignored on purpose: it would remove the source, and a
          // second signal would no longer be heard.
          return G_SOURCE_CONTINUE;
        },
        new std::function<void()>([shared] { (*shared)(); }), free_posted);
  }
}

void App::post_after(std::chrono::milliseconds delay, std::function<void()> fn) {
  // A negative delay becomes 0, which still goes through the main loop and never runs inline.
  const auto ms = delay.count() < 0 ? 0u : static_cast<guint>(delay.count());
  g_timeout_add_full(G_PRIORITY_DEFAULT, ms, run_posted, new std::function<void()>(std::move(fn)),
                     free_posted);
}

Result<Window*, std::string> App::build_window(WindowOptions options) {
  if (options.label.empty()) return err(std::string("a window needs a label"));
  // Checked before the native window is built, because emplace would keep the old entry and drop
  // the new window.
  if (windows_.count(options.label)) {
    return err("a window labelled " + options.label + " already exists");
  }
  auto built = detail::build_native_window(*this, std::move(options));
  if (!built) return err(built.error());
  auto window = std::make_unique<Window>(std::move(built.value()));
  Window* raw = window.get();
  windows_.emplace(raw->label(), std::move(window));
  // Loading starts only after the window is in the map, so a lookup by label already finds it when
  // the page begins to run.
  detail::load_start_page(*raw);
  return raw;
}

Window* App::window(const std::string& label) {
  auto it = windows_.find(label);
  return it == windows_.end() ? nullptr : it->second.get();
}

// The labels come out sorted, as the map is ordered by key; automation_view relies on the first
// one when there is no "main".
std::vector<std::string> App::labels() const {
  std::vector<std::string> out;
  for (const auto& [label, _] : windows_) out.push_back(label);
  return out;
}

// Erasing destroys the Window, so pointers obtained from window() or build_window() are invalid
// afterwards.
void App::forget_window(const std::string& label) {
  windows_.erase(label);
  // Closing the last window ends the program until the status item keeps it alive.
  if (windows_.empty()) exit(0);
}

void App::emit_to(const std::string& label, const std::string& name,
                  const nlohmann::json& payload) {
  // An event for a label without a window is dropped silently.
  if (Window* w = window(label)) w->evaluate(detail::event_call(name, payload));
}

void App::emit_all(const std::string& name, const nlohmann::json& payload) {
  const std::string call = detail::event_call(name, payload);
  for (auto& [_, w] : windows_) w->evaluate(call);
}

double App::primary_monitor_height() const {
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display ? gdk_display_get_primary_monitor(display) : nullptr;
  // Some displays, Wayland ones among them, report no primary monitor; the first in the list
  // stands in for it.
  if (!monitor && display && gdk_display_get_n_monitors(display) > 0) {
    monitor = gdk_display_get_monitor(display, 0);
  }
  if (!monitor) return 0;
  GdkRectangle geometry;
  gdk_monitor_get_geometry(monitor, &geometry);  // already logical pixels
  return geometry.height > 0 ? geometry.height : 0;
}

void App::handle_window_event(Window& window, WindowEvent& event) {
  if (options_.window_event) options_.window_event(*this, window, event);
}

void App::handle_invocation(Window&, Invocation invocation) {
  // The rejection settles the page's promise, which would otherwise stay pending.
  if (!options_.invoke) {
    invocation.respond(false, "no command handler");
    return;
  }
  options_.invoke(*this, std::move(invocation));
}

}  // namespace framework
