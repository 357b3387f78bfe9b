// The process entry: context thread, app, plugins, setup, main loop.
#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "host/commands.hpp"
#include "host/common/memory.hpp"
#include "host/context/context.hpp"
#include "host/files/file_scope.hpp"
#include "host/plugins.hpp"
#include "host/quit/handshake.hpp"
#include "host/quit/wiring.hpp"
#include "host/second_start.hpp"
#include "host/serve.hpp"
#include "host/session_plugin.hpp"
#include "host/setup.hpp"
#include "host/tray/hotkey.hpp"
#include "host/tray/shortcut_portal.hpp"
#include "host/tray/tray.hpp"
#include "host/windows/builder.hpp"
#include "host/windows/popup_surface.hpp"
#include "host/windows/capture.hpp"
#include "host/windows/reveal.hpp"
#include "host/windows/watch.hpp"
#include "plugins/nivora-db/plugin.hpp"

extern "C" const unsigned char nivora_bridge_entry[];
extern "C" const unsigned char nivora_bridge_entry_end[];

namespace host {
namespace {

struct ContextJob {
  std::unique_ptr<context::ApplicationContext> built;
};

void* build_context(void* data) {
  auto* job = static_cast<ContextJob*>(data);
  try {
    job->built = std::make_unique<context::ApplicationContext>(context::build_app_context());
  } catch (...) {
    job->built.reset();
  }
  return nullptr;
}

// Built on its own thread with a large stack, as the embedded tables are big.
std::shared_ptr<context::ApplicationContext> context_on_big_stack() {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setstacksize(&attr, 8 * 1024 * 1024);
  ContextJob job;
  pthread_t thread;
  if (pthread_create(&thread, &attr, build_context, &job) != 0) {
    std::fputs("unable to create thread with 8MiB stack\n", stderr);
    std::abort();
  }
  pthread_attr_destroy(&attr);
  pthread_join(thread, nullptr);
  if (!job.built) {
    std::fputs("nivora: creating the generated application context failed during creation\n",
               stderr);
    std::exit(101);
  }
  return std::shared_ptr<context::ApplicationContext>(std::move(job.built));
}

bool has_arg(int argc, char** argv, const char* wanted) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], wanted) == 0) return true;
  }
  return false;
}

// Every window event goes to the menu-surface owner first, then to the close
// handler; both join here with their modules.
void window_event_hook(framework::App& app, framework::Window& window,
                       framework::WindowEvent& event) {
  windows::popup_owner_event(app, window, event);
  quit::on_window_event(app, window, event);
  windows::watch(app, window, event);
  if (!quit::quitting()) windows::on_capture_window_event(app, window, event);
  plugins::session_window_event(app, window, event);
  // A new scale on main may be a new scale of the screen: the glyph size is read again.
  if (event.kind == framework::WindowEvent::Kind::scale_changed && window.label() == "main") {
    tray::refresh_icon(app);
  }
  // A closed window's save-dialog choices and saved files go with it.
  if (event.kind == framework::WindowEvent::Kind::destroyed) {
    if (const auto scope = app.state<files::FileScope>()) scope->forget(window.label());
  }
}

// End-to-end runs may ask for a second window to test what windows share
// and what a window without the main window's rights is refused.
void open_e2e_window(framework::App& app) {
  const char* label = std::getenv("NIVORA_E2E_SECOND_WINDOW");
  if (!label || !*label) return;
  auto options = windows::common_builder(app, label, "index.html?win=task&id=e2e");
  options.inner_size = framework::LogicalSize{480, 360};
  if (app.build_window(std::move(options))) windows::schedule_show_fallback(app, label);
}

// End-to-end runs may slow attachment copies down (milliseconds after each
// chunk) so that a test sees the progress and can cancel a copy mid-way.
void pace_e2e_copies(framework::App& app) {
  const char* pace = std::getenv("NIVORA_E2E_COPY_PACE_MS");
  const auto db = app.state<nivora_db::DbState>();
  if (!pace || !*pace || !db) return;
  const auto delay = std::chrono::milliseconds(std::strtoul(pace, nullptr, 10));
  db->attach_progress = [send = db->attach_progress, delay](const nivora_db::CopyProgress& p) {
    if (send) send(p);
    std::this_thread::sleep_for(delay);
  };
}

// End-to-end runs may shorten the main window's reminder poll, so that a
// test sees the round right after a due minute instead of up to a minute on.
void shorten_e2e_reminder_poll(framework::AppOptions& options) {
  const char* ms = std::getenv("NIVORA_E2E_REMINDER_POLL_MS");
  if (!ms || !*ms) return;
  options.init_scripts.push_back(
      "Object.defineProperty(globalThis,\"__NIVORA_E2E_REMINDER_POLL_MS__\",{value:" +
      std::to_string(std::strtoul(ms, nullptr, 10)) + "});");
}

// End-to-end runs start on a fresh data root, where the main window would
// open first-run onboarding; only a test that asks for it gets the wizard.
void allow_e2e_onboarding(framework::AppOptions& options) {
  const char* on = std::getenv("NIVORA_E2E_ONBOARDING");
  if (!on || std::string_view(on) != "1") return;
  options.init_scripts.push_back("Object.defineProperty(globalThis,\"__NIVORA_E2E_ONBOARDING__\",{value:true});");
}

// End-to-end runs may point the online service at a test server on this
// machine; only a plain address (no quotes or markup) reaches the script.
void point_e2e_online_service(framework::AppOptions& options) {
  const char* url = std::getenv("NIVORA_E2E_ONLINE_SERVICE_URL");
  if (!url || !*url) return;
  const std::string_view text(url);
  const bool plain = text.find_first_not_of(
      "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:/.-[]") == std::string_view::npos;
  if (!plain) return;
  options.init_scripts.push_back("Object.defineProperty(globalThis,\"__NIVORA_E2E_ONLINE_SERVICE_URL__\",{value:\"" +
                                 std::string(text) + "\"});");
}

}  // namespace

void run(int argc, char** argv, BuildIdentity identity) {
  common::keep_large_allocations_direct();
  // Before the context and the toolkit, both slow to build: a second start
  // hands its arguments over and ends here. The identifier is the config's
  // fixed one, the same the context carries.
  auto instance = claim_single_instance(context::ApplicationConfig{}.identifier, argc, argv);
  auto ctx = context_on_big_stack();
  const bool e2e = identity == BuildIdentity::e2e;

  framework::AppOptions options;
  options.identifier = ctx->config.identifier;
  options.scheme = ctx->config.asset_scheme;
  options.assets = asset_server(ctx, e2e && std::getenv("NIVORA_E2E_STALL_PAGES"));
  options.invoke = host_invoke_handler;
  options.window_event = window_event_hook;
  options.quit_key = quit::on_quit_key;
  options.bridge_script.assign(
      reinterpret_cast<const char*>(nivora_bridge_entry),
      static_cast<std::size_t>(nivora_bridge_entry_end - nivora_bridge_entry));
  // Only the end-to-end build lets WebDriver drive the windows.
  options.automation = e2e && has_arg(argc, argv, "--automation");
  // The memory bench weighs shared web processes against one per window.
  options.process_groups = !(e2e && std::getenv("NIVORA_E2E_OWN_PROCESSES"));
  if (e2e) shorten_e2e_reminder_poll(options);
  if (e2e) allow_e2e_onboarding(options);
  if (e2e) point_e2e_online_service(options);

  auto app = framework::App::create(std::move(options));
  if (!app) {
    std::fprintf(stderr, "nivora: %s\n", app.error().c_str());
    std::exit(1);
  }
  framework::App& a = *app.value();
  a.manage(ctx);
  if (auto registered = plugins::register_all(a); !registered) {
    std::fprintf(stderr, "nivora: %s\n", registered.error().c_str());
    std::exit(1);
  }

  if (instance) a.manage(instance);
  serve_second_starts(a);
  quit::install(a, quit::real_exit_steps(a));

  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
  if (auto ready = setup_app(a, args); !ready) {
    std::fprintf(stderr, "nivora: setup failed: %s\n", ready.error().c_str());
    std::exit(1);
  }
  if (e2e) open_e2e_window(a);
  if (e2e) pace_e2e_copies(a);
  if (e2e && std::getenv("NIVORA_E2E_HOTKEY_PORTAL")) tray::use_hotkey_portal(a);
  if (const char* ms = std::getenv("NIVORA_E2E_PORTAL_ANSWER_MS"); e2e && ms) {
    tray::portal_answer_timeout(a, static_cast<unsigned>(std::strtoul(ms, nullptr, 10)));
  }
  if (e2e && std::getenv("NIVORA_E2E_REPORT_SHOWN")) {
    a.manage(std::make_shared<windows::FirstShowProbe>(windows::FirstShowProbe{[] {
      std::puts("shown");
      std::fflush(stdout);
    }}));
  }
  const int code = a.run();
  std::fflush(nullptr);
  // Windows and web processes end with the process; no orderly teardown needed.
  std::_Exit(code);
}

}  // namespace host
