// The application: GTK main loop, shared web context, asset scheme, IPC,
// managed state, windows by label and the blocking pool.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/framework/reply.hpp"
#include "host/framework/result.hpp"
#include "host/framework/thread_pool.hpp"
#include "host/framework/window.hpp"

namespace framework {

/// One answer of the asset scheme. `status` 0 leaves the request pending
/// forever (used only to simulate a page that never loads).
struct AssetReply {
  int status = 200;
  std::string body;
  std::string content_type;
  std::vector<std::pair<std::string, std::string>> headers;
};

/// Sends the answer of one IPC call back to its page. Callable once, from
/// any thread. `ok` false rejects the page's promise with `value`.
using Responder = std::function<void(bool ok, ReplyValue value)>;

struct Invocation {
  std::string label;  // from the app's own map of web views
  std::string cmd;
  nlohmann::json args;  // always an object
  Responder respond;
};

class App;

struct AppOptions {
  std::string identifier;
  std::string scheme;  // the custom asset scheme, served on host "localhost"
  std::function<AssetReply(const std::string& path)> assets;
  std::function<void(App&, Invocation)> invoke;
  /// Sees every event of every window, on the main thread.
  std::function<void(App&, Window&, WindowEvent&)> window_event;
  /// Ctrl+Q in any window, with its label; the page never sees the key.
  std::function<void(App&, const std::string& label)> quit_key;
  /// Added at document start to the top frame of every page before any
  /// window's own scripts.
  std::vector<std::string> init_scripts;
  /// The bridge's entry script. It runs with `__bridgeToken` bound to a
  /// secret of its web view, which every call must carry: frames other
  /// than the top one never see it.
  std::string bridge_script;
  bool automation = false;  // WebDriver may drive the windows
  bool process_groups = true;  // false gives every window a web process of its own
};

/// Thread note: everything but `post_to_main`, `post_after`, `blocking_pool`
/// and `state` must be called on the main thread.
class App {
 public:
  /// Initialises GTK and the web context; fails when there is no display.
  static Result<std::unique_ptr<App>, std::string> create(AppOptions options);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  /// Runs the main loop until `exit`; returns the exit status.
  int run();
  /// Ends the main loop with `code` (at once when it is not running yet).
  void exit(int code);

  /// Runs `fn` on the main thread: inline when already there, else queued
  /// (never on the calling thread, even while the main loop is not running).
  static void post_to_main(std::function<void()> fn);
  /// Marks the calling thread as the main thread; `create` does this.
  static void mark_main_thread();
  /// Runs `fn` on the main thread after `delay`.
  static void post_after(std::chrono::milliseconds delay, std::function<void()> fn);

  ThreadPool& blocking_pool() { return pool_; }

  /// Calls `fn` on the main thread at each SIGTERM, SIGINT or SIGHUP, which
  /// then no longer end the process by themselves.
  void on_termination(std::function<void()> fn);

  /// Start-up only (before `run`): readers on other threads take no lock.
  template <class T>
  void manage(std::shared_ptr<T> value) {
    // An already managed value stays.
    state_.emplace(std::type_index(typeid(T)), std::move(value));
  }
  template <class T>
  std::shared_ptr<T> state() const {
    auto it = state_.find(std::type_index(typeid(T)));
    return it == state_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  /// Builds a hidden window; fails when the label is taken or the toolkit
  /// refuses. The app owns the window until it is destroyed.
  Result<Window*, std::string> build_window(WindowOptions options);
  /// The window with `label`, or null. Borrowed; valid until it closes.
  Window* window(const std::string& label);
  std::vector<std::string> labels() const;

  /// Set-up only: hears every local file dropped on window `label`, before
  /// the page hears of the drop. Main thread.
  std::function<void(const std::string& label, const std::string& path)> on_file_dropped;

  /// Sends the event `name` with `payload` to one window, or to all.
  void emit_to(const std::string& label, const std::string& name, const nlohmann::json& payload);
  void emit_all(const std::string& name, const nlohmann::json& payload);

  /// The app origin, e.g. "nivora-app://localhost".
  std::string origin() const { return options_.scheme + "://localhost"; }
  const AppOptions& options() const { return options_; }

  /// The primary monitor's height in logical pixels, or 0 without one.
  double primary_monitor_height() const;
  /// Every monitor in the display's order; empty when it cannot say.
  std::vector<Monitor> monitors() const;
  /// The pointer's position in physical pixels; none without a pointer.
  std::optional<std::pair<int, int>> pointer_position() const;
  /// Whether windows may place themselves (X11; not native Wayland).
  bool can_place_windows() const;

  struct Native;
  Native& native() { return *native_; }
  void forget_window(const std::string& label);
  void handle_invocation(Window& window, Invocation invocation);
  void handle_window_event(Window& window, WindowEvent& event);

 private:
  explicit App(AppOptions options);

  AppOptions options_;
  std::unique_ptr<Native> native_;
  ThreadPool pool_;
  std::map<std::type_index, std::shared_ptr<void>> state_;
  std::map<std::string, std::unique_ptr<Window>> windows_;
};

/// The folder of the app's data: $NIVORA_DATA_ROOT when set, else
/// $XDG_DATA_HOME (or ~/.local/share) joined with `identifier`.
std::optional<std::filesystem::path> data_root(const std::string& identifier);

/// The user's configuration folder: $XDG_CONFIG_HOME, else ~/.config; none
/// when neither is known.
std::optional<std::filesystem::path> config_dir();

/// The system's temporary folder: $TMPDIR, else /tmp.
std::filesystem::path temp_dir();

/// The locale the user reads messages in, as the system names it (from
/// LANGUAGE, LC_ALL, LC_MESSAGES or LANG, first set wins), e.g. "ar_EG.UTF-8";
/// none for the untranslated "C" and "POSIX" locales. Main thread only.
std::optional<std::string> system_locale();

}  // namespace framework
