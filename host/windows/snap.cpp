// Edge choice and snapping position, follow generations, fit-height plan.
#include "host/windows/snap.hpp"

#include <algorithm>
#include <cmath>

namespace windows::snap {

using geometry::Rect;
using geometry::Screen;

Plan plan(const Rect& r, const Screen& s) {
  // Distances are absolute, so a side hanging 30 outside the area counts as 30 away, the same as
  // one 30 inside.
  const double left = std::abs(r.x - s.x);
  const double right = std::abs((s.x + s.width) - (r.x + r.width));
  const double top = std::abs(r.y - s.y);
  const double bottom = std::abs((s.y + s.height) - (r.y + r.height));
  const Edge horizontal = right < left ? Edge::right : Edge::left;
  const double h = std::min(left, right);
  Edge edge = horizontal;
  // Both comparisons are strict, which gives the tie order. With left and right at 400 and top and
  // bottom at 20, bottom is not below 20, but top is below 400, so top wins.
  if (bottom < std::min(h, top)) {
    edge = Edge::bottom;
  } else if (top < h) {
    edge = Edge::top;
  }
  // The left side wins when the window is wider (or taller) than the area.
  const double cx = std::max(s.x, std::min(r.x, s.x + s.width - r.width));
  const double cy = std::max(s.y, std::min(r.y, s.y + s.height - r.height));
  Plan p;
  p.edge = edge;
  p.touching = std::min({left, right, top, bottom}) < 0.5;
  switch (edge) {
    case Edge::left:
      p.position = {s.x, cy};
      break;
    case Edge::right:
      // Not clamped on this axis: a window 1200 wide on an area 1000 wide goes to x = -200, which
      // keeps the right sides aligned.
      p.position = {s.x + s.width - r.width, cy};
      break;
    case Edge::top:
      p.position = {cx, s.y};
      break;
    case Edge::bottom:
      p.position = {cx, s.y + s.height - r.height};
      break;
  }
  return p;
}

void Followers::follow(const std::string& label) {
  std::scoped_lock lock(mu_);
  // Assignment also resets a label that is already in the table to 0, whereas moved hands out
  // numbers from 1 up.
  generations_[label] = 0;
}

void Followers::forget(const std::string& label) {
  std::scoped_lock lock(mu_);
  generations_.erase(label);
}

bool Followers::following(const std::string& label) const {
  std::scoped_lock lock(mu_);
  return generations_.count(label) > 0;
}

std::optional<std::uint64_t> Followers::moved(const std::string& label) {
  std::scoped_lock lock(mu_);
  auto it = generations_.find(label);
  if (it == generations_.end()) return std::nullopt;
  return ++it->second;
}

bool Followers::current(const std::string& label, std::uint64_t generation) const {
  std::scoped_lock lock(mu_);
  auto it = generations_.find(label);
  return it != generations_.end() && it->second == generation;
}

Followers& followers() {
  static Followers table;
  return table;
}

void on_moved(Followers& table, const std::string& label, const Schedule& after,
              std::function<void()> resnap) {
  const auto generation = table.moved(label);
  if (!generation) return;
  // Each move schedules a callback of its own, and one that finds a higher generation in the table
  // does nothing. The table is captured by reference and must outlive the delay; the label and
  // resnap are held by the callback itself.
  after(kFollowDelay, [&table, label, gen = *generation, resnap = std::move(resnap)] {
    if (table.current(label, gen)) resnap();
  });
}

FitPlan fit_plan(double inner_width_physical, double scale, const FitHeight& req) {
  FitPlan out;
  // 600 physical pixels at scale 2 are 300 logical ones. A scale of zero or below leaves the width
  // undivided.
  out.width = scale > 0 ? inner_width_physical / scale : inner_width_physical;
  // NaN needs its own test because std::max would return it: the comparison NaN < 1 is false, so
  // the first argument is kept.
  out.height = std::isnan(req.height) ? 1 : std::max(req.height, 1.0);
  if (req.min_width) {
    out.min_size = std::pair{*req.min_width, out.height};
    out.width = std::max(out.width, *req.min_width);
  }
  // Applied after the minimum, so the maximum wins when they conflict: 400 and 300 give a width of
  // 300.
  if (req.max_width) {
    out.max_size = std::pair{*req.max_width, out.height};
    out.width = std::min(out.width, *req.max_width);
  }
  return out;
}

}  // namespace windows::snap
