// Snapping a window to its work area's nearest edge, the table of windows
// that follow their edge, and the fit-height plan.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "host/windows/geometry.hpp"
#include "host/windows/records.hpp"

namespace windows::snap {

struct Plan {
  Edge edge = Edge::left;
  bool touching = false;     // some edge is within half a pixel already
  geometry::Point position;  // where the window goes, unrounded
};

/// The nearest edge of `area` to `r` (ties: left, right, top, bottom) and
/// the position against it, clamped on the other axis.
Plan plan(const geometry::Rect& r, const geometry::Screen& area);

/// Window labels that follow their edge, each with a move generation.
/// Thread note: every method may be called from any thread; the mutex is
/// held only inside each call.
class Followers {
 public:
  /// Starts following at generation 0.
  void follow(const std::string& label);
  /// Stops following (a new snap, a release, a destroyed window).
  void forget(const std::string& label);
  bool following(const std::string& label) const;
  /// A move of `label`: the raised generation, or none when it does not follow.
  std::optional<std::uint64_t> moved(const std::string& label);
  /// Whether `generation` is still the label's latest (no move, release or snap since).
  bool current(const std::string& label, std::uint64_t generation) const;

 private:
  mutable std::mutex mu_;
  std::map<std::string, std::uint64_t> generations_;  // guarded by mu_
};

/// The process's table.
Followers& followers();

/// The re-snap delay after the last move of a following window.
inline constexpr std::chrono::milliseconds kFollowDelay{150};

/// On a move of `label`: when it follows, after the delay `resnap` runs if no
/// later move, release or snap came. `after` schedules a callback (a
/// main-loop timer in the app, a fake clock in tests).
using Schedule = std::function<void(std::chrono::milliseconds, std::function<void()>)>;
void on_moved(Followers& table, const std::string& label, const Schedule& after,
              std::function<void()> resnap);

/// What `window_fit_height` sets, logical pixels.
struct FitPlan {
  double width = 0;
  double height = 1;
  std::optional<std::pair<double, double>> min_size;
  std::optional<std::pair<double, double>> max_size;
};

/// From the window's inner width (physical) and scale: the height raised to
/// 1 (NaN counts as 1), the width kept inside the given limits.
FitPlan fit_plan(double inner_width_physical, double scale, const FitHeight& req);

}  // namespace windows::snap
