// How often a window reloads a page whose web process died.
#pragma once

#include <chrono>
#include <deque>

namespace framework {

/// A page that crashes is loaded again, so the window never stays blank; one
/// that crashes again and again within `window` is left after `max_reloads`,
/// rather than spinning a process up forever. Main thread only.
class CrashReloads {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int kMaxReloads = 3;
  static constexpr std::chrono::seconds kWindow{60};

  /// Records a crash at `now`; true when the page should be reloaded.
  bool allow(Clock::time_point now) {
    while (!recent_.empty() && now - recent_.front() > kWindow) recent_.pop_front();
    if (static_cast<int>(recent_.size()) >= kMaxReloads) return false;
    recent_.push_back(now);
    return true;
  }

 private:
  std::deque<Clock::time_point> recent_;
};

}  // namespace framework
