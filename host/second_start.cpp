// The second start: handed over before the toolkit starts, answered on main.
#include "host/second_start.hpp"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>

namespace host {
namespace {

// Set once the app exists; hand-overs queued before then run after it.
std::atomic<framework::App*> serving{nullptr};

}  // namespace

// A posted hand-over that finds this pointer still null is dropped without a word, so the store
// must come before the main loop starts to run posted tasks.
void serve_second_starts(framework::App& app) { serving.store(&app); }

// The order of the tests decides: "--hidden" together with a link still tells main, a plain start
// raises it, and a start that is only hidden does nothing.
SecondStart second_start_action(const LaunchArgs& args) {
  if (args.opener || args.quit || args.url) return SecondStart::tell_main;
  if (!args.hidden && !args.link_rejected) return SecondStart::raise_main;
  return SecondStart::nothing;
}

void on_second_instance(framework::App& app, const HandOver& message) {
  // The sender left out argv[0], so a name goes in front again to give launch::parse the same
  // shape as in setup_app.
  std::vector<std::string> argv{"nivora"};
  argv.insert(argv.end(), message.args.begin(), message.args.end());
  const LaunchArgs args = launch::parse(argv, launch::identity_of(app.options().identifier), "ltr");
  switch (second_start_action(args)) {
    case SecondStart::tell_main:
      app.emit_to("main", "app:second-instance", nlohmann::json(launch::to_json(args)));
      break;
    case SecondStart::raise_main:
      if (framework::Window* main = app.window("main")) {
        main->unminimize();
        main->show();
        main->focus();
      }
      break;
    case SecondStart::nothing:
      break;
  }
}

std::shared_ptr<SingleInstance> claim_single_instance(const std::string& identifier, int argc,
                                                      char** argv) {
  // The data root names the lock, so starts with different roots do not meet and run side by side.
  const auto root = framework::data_root(identifier);
  auto dir = instance_dir(identifier);
  if (!root || !dir) {
    std::fprintf(stderr, "nivora: single instance is off: %s\n",
                 dir ? "no data root" : dir.error().c_str());
    return nullptr;
  }
  HandOver message;
  for (int i = 1; i < argc; ++i) message.args.emplace_back(argv[i]);
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd)) message.cwd = cwd;
  // The app does not exist yet: hand-overs wait in this slot until it does.
  auto started = SingleInstance::start(dir.value(), instance_name(*root), message, [](HandOver m) {
    // This callback runs on the listener's thread, while windows are handled on the main thread,
    // hence the post.
    framework::App::post_to_main([m = std::move(m)] {
      if (framework::App* app = serving.load()) on_second_instance(*app, m);
    });
  });
  if (!started) {
    std::fprintf(stderr, "nivora: the running program could not be reached: %s\n",
                 started.error().c_str());
    std::exit(1);
  }
  // Past this line the process holds the lock; a start that was handed over has ended with code 0.
  if (started.value().first == SingleInstance::Role::handed_over) std::exit(0);
  return std::shared_ptr<SingleInstance>(std::move(started.value().second));
}

}  // namespace host
