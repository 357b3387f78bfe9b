// Snap, fit height, highlight and title on one window.
#include "host/windows/window_commands.hpp"

#include "host/windows/geometry.hpp"
#include "host/windows/screens.hpp"
#include "host/windows/snap.hpp"

namespace windows {
namespace {

host::CmdError gone(const std::string& label) {
  return host::CmdError::from_framework("window " + label + " not found");
}

}  // namespace

// Errors come back only when the window's frame cannot be read. A missing screen, a display
// without placement or a refused move all give a success holding no edge, so callers test the
// result first and the optional second.
framework::Result<std::optional<Edge>, host::CmdError> snap_window(framework::App& app,
                                                                   framework::Window& window) {
  const auto frame = window.outer_rect();
  if (!frame) return gone(window.label());
  const geometry::Rect r = to_rect(*frame);
  std::optional<geometry::Screen> area = geometry::screen_of(screens_of(app), r);
  if (!area) {
    // When no listed screen is found for the frame, the monitor the window itself reports stands
    // in.
    if (auto m = window.current_monitor()) area = to_screen(*m);
  }
  // Where the window cannot be moved, no edge is claimed.
  if (!area || !app.can_place_windows()) return std::optional<Edge>();
  const auto plan = snap::plan(r, *area);
  // A following window that already touches its edge is left where it is: `watch` re-snaps after
  // moves, and placing it again could bring on another move. The event below is still sent, so the
  // page learns the edge either way.
  if (!(plan.touching && snap::followers().following(window.label()))) {
    if (!window.set_position(geometry::to_i32(plan.position.x),
                             geometry::to_i32(plan.position.y))) {
      return std::optional<Edge>();
    }
  }
  app.emit_to(window.label(), "win:snapped", {{"v", 1}, {"edge", edge_name(plan.edge)}});
  return std::optional<Edge>(plan.edge);
}

Answer snap_to_edge(framework::App& app, const std::string& label, SnapMode mode, bool follow) {
  // Forgetting comes first in both modes, so `snap_window` sees a window that is not following and
  // places it even if it already touches an edge. An error below also leaves it not following.
  snap::followers().forget(label);
  if (mode == SnapMode::release) return nlohmann::json(snap_result(std::nullopt));
  framework::Window* w = app.window(label);
  if (!w) return gone(label);
  auto edge = snap_window(app, *w);
  if (!edge) return edge.error();
  if (follow) snap::followers().follow(label);
  return nlohmann::json(snap_result(edge.value()));
}

Answer fit_height(framework::App& app, const std::string& label, const FitHeight& req) {
  framework::Window* w = app.window(label);
  if (!w) return gone(label);
  const auto inner = w->inner_rect();
  if (!inner) return gone(label);
  const auto plan = snap::fit_plan(inner->width, w->scale_factor(), req);
  // The limits go in before the size, so the new size is applied under them and not under the
  // previous ones. A limit the plan leaves out stays as it was.
  if (plan.min_size) w->set_min_size(plan.min_size->first, plan.min_size->second);
  if (plan.max_size) w->set_max_size(plan.max_size->first, plan.max_size->second);
  w->set_inner_size(plan.width, plan.height);
  return nlohmann::json();
}

Answer highlight(framework::App& app, const std::string& label) {
  if (app.window(label)) app.emit_to(label, "win:highlight", {{"v", 1}});
  return nlohmann::json();
}

Answer set_title(framework::App& app, const std::string& label, const std::string& title) {
  framework::Window* w = app.window(label);
  if (!w) return gone(label);
  w->set_title(title);
  return nlohmann::json();
}

}  // namespace windows
