// The quit module wired to the app: the real windows, journal and executable.
#include "host/quit/wiring.hpp"

#include <cstdio>
#include <filesystem>

#include "host/quit/handshake.hpp"
#include "host/single_instance.hpp"
#include "host/tray/tray.hpp"
#include "host/windows/persistence.hpp"
#include "plugins/nivora-db/plugin.hpp"

namespace quit {
namespace {

constexpr std::chrono::milliseconds kLogoutGrace{5000};

// A hidden main is reached again through the status item; when no panel
// shows the item it would be out of reach, so it is iconified instead.
class AppWindows final : public Windows {
 public:
  explicit AppWindows(framework::App& app) : app_(app) {}
  std::vector<std::string> labels() override { return app_.labels(); }
  // A label without a window counts as not shown; the null check comes first because the other two
  // calls need the window.
  bool shown(const std::string& label) override {
    framework::Window* w = app_.window(label);
    return w && w->is_visible() && !w->is_minimized();
  }
  // A missing main counts as success, since nothing is left to hide. The tray is asked on every
  // call, not once at start-up.
  framework::Result<void, std::string> hide_main() override {
    framework::Window* w = app_.window("main");
    if (!w) return {};
    if (tray::shows(app_)) {
      w->hide();
    } else {
      w->minimize();
    }
    return {};
  }
  framework::Result<void, std::string> destroy(const std::string& label) override {
    if (framework::Window* w = app_.window(label)) w->destroy();
    return {};
  }
  framework::Result<void, std::string> emit(const std::string& label, const std::string& event,
                                            const nlohmann::json& payload) override {
    app_.emit_to(label, event, payload);
    return {};
  }

 private:
  framework::App& app_;
};

// handshake keeps a reference to windows, so windows is declared first and the state must stay at
// one address; install therefore builds it in place behind a shared pointer.
struct QuitState {
  QuitState(framework::App& app, ExitSteps s)
      : windows(app),
        handshake(windows,
                  [](std::chrono::milliseconds delay, std::function<void()> fn) {
                    framework::App::post_after(delay, std::move(fn));
                  }),
        steps(std::move(s)) {}
  AppWindows windows;
  Handshake handshake;
  ExitSteps steps;
  // Set at the first termination request and not reset, so a repeated one neither asks main again
  // nor starts a second timer.
  bool logging_out = false;
};

std::shared_ptr<QuitState> state_of(framework::App& app) { return app.state<QuitState>(); }

host::CmdError missing() { return {"internal", "the quit module is not set up"}; }

// A logout sends {"restart":null,"logout":true}, a plain quit only the first field. The logout
// mark comes from the host alone, because page_quit_payload drops it from what a page sends.
void request_quit(framework::App& app, bool logout) {
  nlohmann::json payload = {{"restart", nullptr}};
  if (logout) payload["logout"] = true;
  app.emit_to("main", "app:quit-requested", payload);
}

// A logout or a kill: main flushes and quits; if it has not within the
// grace period the host ends anyway, after the same checks as a quit.
void on_termination(framework::App& app) {
  auto state = state_of(app);
  if (!state || state->logging_out) return;
  state->logging_out = true;
  // Without main there is no page to flush and answer, so waiting out the grace period would gain
  // nothing.
  if (!app.window("main")) {
    app.exit(0);
    return;
  }
  request_quit(app, true);
  // The copy of state keeps the steps alive until the timer runs; app is held by reference and
  // must outlive it.
  framework::App::post_after(kLogoutGrace, [&app, state] {
    if (auto done = quit::app_quit(state->steps); !done) {
      std::fprintf(stderr, "nivora: quit checks failed at logout: %s\n",
                   done.error().message.c_str());
      // A failed check stops an ordinary quit, but not this one. app_quit returned before setting
      // the flag, so it is set here to let the windows close.
      set_quitting();
      app.exit(0);
    }
  });
}

}  // namespace

ExitSteps real_exit_steps(framework::App& app) {
  ExitSteps steps;
  // Reads the journal only to learn whether that works; the entries are not used. A missing
  // database state gives "internal", a failed read "io".
  steps.check_journal = [&app]() -> framework::Result<void, host::CmdError> {
    const auto db = app.state<nivora_db::DbState>();
    if (!db) return framework::err(host::CmdError{"internal", "native journal unavailable"});
    auto read = db->journal.read();
    if (!read) return framework::err(host::CmdError{"io", read.error().message});
    return {};
  };
  steps.save_window_state = [&app]() -> framework::Result<void, host::CmdError> {
    return windows::save_all_windows(app);
  };
  steps.spawn = [](const std::vector<std::string>& args) -> framework::Result<void, std::string> {
    std::error_code ec;
    // On Linux this link names the running binary, so the path depends on neither argv[0] nor the
    // working directory.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return framework::err("the running executable: " + ec.message());
    return spawn_detached(exe.string(), args);
  };
  steps.release_instance = [&app] {
    if (auto instance = app.state<host::SingleInstance>()) instance->release();
  };
  // A failure here is only printed: the program carries on, and app_relaunch still returns the
  // spawn error that led here.
  steps.reclaim_instance = [&app] {
    auto instance = app.state<host::SingleInstance>();
    if (instance && !instance->reclaim()) {
      std::fprintf(stderr, "nivora: single instance could not be taken back\n");
    }
  };
  // Posted to the main thread instead of called in place, so that app_quit and app_relaunch can go
  // on to return. The code is copied because the inner function runs later.
  steps.exit = [&app](int code) { framework::App::post_to_main([&app, code] { app.exit(code); }); };
  return steps;
}

// The state is registered before the termination handler that looks it up. Until this has run, the
// commands below answer with the missing() error and close requests pass unhandled.
void install(framework::App& app, ExitSteps steps) {
  app.manage(std::make_shared<QuitState>(app, std::move(steps)));
  app.on_termination([&app] { on_termination(app); });
}

void on_quit_key(framework::App& app, const std::string&) { request_quit(app, false); }

void on_window_event(framework::App& app, framework::Window& window,
                     framework::WindowEvent& event) {
  if (event.kind != framework::WindowEvent::Kind::close_requested) return;
  auto state = state_of(app);
  // Once the program is ending, closes must go through; stopping them would ask main about windows
  // that the exit itself is closing.
  if (!state || quitting()) return;
  // Only ever sets the field to true, so a stop already requested elsewhere is kept.
  if (state->handshake.on_close_requested(window.label())) event.prevent_close = true;
}

// "action" must be present and a string, since at() and get() throw otherwise. A label that is not
// a string is treated as none.
Answer main_close_ack(framework::App& app, const nlohmann::json& args) {
  auto state = state_of(app);
  if (!state) return framework::err(missing());
  const std::string action = args.at("action").get<std::string>();
  std::optional<std::string> label;
  if (args.contains("label") && args["label"].is_string()) label = args["label"].get<std::string>();
  // Any unknown action becomes a refusal, the one choice that neither hides nor destroys a window.
  const CloseAction parsed = action == "hide"   ? CloseAction::hide
                             : action == "quit" ? CloseAction::quit
                                                : CloseAction::refuse;
  if (auto done = state->handshake.ack(parsed, label); !done) return framework::err(done.error());
  return nlohmann::json();
}

Answer app_quit(framework::App& app) {
  auto state = state_of(app);
  if (!state) return framework::err(missing());
  if (auto done = quit::app_quit(state->steps); !done) return framework::err(done.error());
  return nlohmann::json();
}

// "args" must be a list of strings or the conversion throws; which lists are accepted is decided
// in quit::app_relaunch.
Answer app_relaunch(framework::App& app, const nlohmann::json& args) {
  auto state = state_of(app);
  if (!state) return framework::err(missing());
  const auto list = args.at("args").get<std::vector<std::string>>();
  if (auto done = quit::app_relaunch(state->steps, list); !done) {
    return framework::err(done.error());
  }
  return nlohmann::json();
}

// Target and event are written out here instead of taken from the page, so only the rebuilt
// payload depends on what it sent.
framework::Result<void, std::string> emit_to(framework::App& app, const nlohmann::json& args) {
  const auto payload = page_quit_payload(args);
  if (!payload) return framework::err(std::string("only app:quit-requested to main may be sent"));
  app.emit_to("main", "app:quit-requested", *payload);
  return {};
}

}  // namespace quit
