// The reveal step and the show fallback.
#include "host/windows/reveal.hpp"

#include <cmath>
#include <mutex>
#include <set>

#include "host/k/k.hpp"
#include "host/launch_state.hpp"

namespace windows {
namespace {

std::mutex unfocused_mu;
std::set<std::string> unfocused_labels;  // guarded by unfocused_mu

}  // namespace

void open_unfocused(const std::string& label) {
  std::scoped_lock lock(unfocused_mu);
  unfocused_labels.insert(label);
}

void forget_unfocused(const std::string& label) {
  std::scoped_lock lock(unfocused_mu);
  unfocused_labels.erase(label);
}

framework::Result<void, host::CmdError> reveal_window(framework::App& app,
                                                      framework::Window& window) {
  const std::string& label = window.label();
  if (label == "capture") return {};
  if (label == "main") {
    auto launch = app.state<host::LaunchState>();
    if (launch && launch->start_hidden) return {};
  }
  // This return comes before the mark is taken, so revealing a visible window leaves its mark in
  // place.
  if (window.is_visible()) return {};
  bool unfocused = false;
  {
    std::scoped_lock lock(unfocused_mu);
    // erase returns how many labels it removed, so one step both reads and clears the mark; a
    // later reveal of that label takes focus. The lock is released before the window is shown.
    unfocused = unfocused_labels.erase(label) > 0;
  }
  window.show();
  if (!unfocused) window.focus();
  return {};
}

long long fallback_delay_ms(double k_value) {
  // NaN needs its own test because it compares false with 0, and converting it to an integer is
  // undefined.
  if (std::isnan(k_value) || k_value < 0) return 0;
  return static_cast<long long>(std::trunc(k_value));
}

void schedule_show_fallback(framework::App& app, const std::string& label) {
  const auto delay =
      std::chrono::milliseconds(fallback_delay_ms(k::number("windowShowFallbackMs")));
  // A main-loop timer: nothing to join, and the lookup runs on the main thread.
  framework::App::post_after(delay, [&app, label] {
    if (framework::Window* w = app.window(label)) (void)reveal_window(app, *w);
  });
}

}  // namespace windows
