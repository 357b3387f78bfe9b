// Menu surface placement: plain arithmetic in physical pixels over the
// owner's frame and the screens, then a thin shell over the window.
#include "host/windows/popup_place.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

#include "host/windows/screens.hpp"

namespace windows {
namespace {

using geometry::Rect;
using geometry::Screen;

// Scales multiply every length below, so zero, negative, infinite and NaN values are refused
// before any arithmetic.
bool usable_scale(double s) { return std::isfinite(s) && s > 0; }

// The capture window's list picker opens beside the whole capture window.
bool capture_list_picker(const PopupSurfaceRequest& r) {
  if (r.owner != "capture" || !r.payload.is_object()) return false;
  const auto entries = r.payload.find("entries");
  // The emptiness test is needed because all_of is true for an empty array, which would count as a
  // list picker.
  if (entries == r.payload.end() || !entries->is_array() || entries->empty()) return false;
  return std::all_of(entries->begin(), entries->end(), [](const nlohmann::json& e) {
    return e.is_object() && e.value("kind", "") == "item" && e.value("act", "") == "qaSetList";
  });
}

// The lower bound wins: with a negative span the result is lo, not a point before it.
double clamp_into(double v, double lo, double span) { return std::max(std::min(v, lo + span), lo); }

// Converting a double outside the integer's range is undefined, so the value is clamped first; NaN
// passes through a clamp and gets its own answer, 0.
template <class Int>
Int saturate(double v) {
  if (std::isnan(v)) return 0;
  const double lo = static_cast<double>(std::numeric_limits<Int>::min());
  const double hi = static_cast<double>(std::numeric_limits<Int>::max());
  return static_cast<Int>(std::clamp(v, lo, hi));
}

}  // namespace

std::optional<Rect> popup_rect(const PopupScene& scene, const PopupSurfaceRequest& r) {
  const double c = scene.scale;
  if (!usable_scale(c)) return std::nullopt;
  std::vector<Screen> screens = scene.screens;
  // The current monitor stands in only when the list is empty; it is not preferred over listed
  // screens.
  if (screens.empty() && scene.current) screens.push_back(*scene.current);
  // The anchor is in the owner's logical units, so it takes the owner's scale: 10 in an owner at x
  // 100 with scale 2 lands at 120. The menu and gap below take the scale of the screen that was
  // found, which may differ.
  const Rect anchor{scene.owner.x + r.anchor.x * c, scene.owner.y + r.anchor.y * c,
                    r.anchor.width * c, r.anchor.height * c};
  const auto screen = geometry::screen_of(screens, anchor);
  if (!screen || !usable_scale(screen->scale)) return std::nullopt;
  const Screen& s = *screen;
  const double w = std::min(std::max(r.width * s.scale, 1.0), std::max(s.width, 1.0));
  const double h = std::min(std::max(r.height * s.scale, 1.0), std::max(s.height, 1.0));
  const double gap = 6 * s.scale;
  const bool rtl = r.dir == UiDir::rtl;
  double x = 0;
  double y = 0;
  if (capture_list_picker(r)) {
    const Rect& o = scene.owner;
    x = rtl ? o.x - gap - w : o.x + o.width + gap;
    // Centred on the anchor's height: an anchor from 150 to 170 and a menu 60 high give 160 - 30 =
    // 130.
    y = anchor.y + anchor.height / 2 - h / 2;
  } else {
    const double below = anchor.y + anchor.height + gap;
    const double above = anchor.y - h - gap;
    // Above is used only when below does not fit and above does. For an anchor from 700 to 720 on
    // a screen 800 high, a 200 high menu would end at 926 below, so it goes to 700 - 200 - 6 =
    // 494. When neither fits, the final clamp pushes the lower place up.
    y = s.y + s.height >= below + h ? below : (above >= s.y ? above : below);
    x = rtl ? anchor.x : anchor.x + anchor.width - w;
  }
  return Rect{clamp_into(x, s.x, s.width - w), clamp_into(y, s.y, s.height - h), w, h};
}

PopupPixels popup_pixels(const Rect& r) {
  return {saturate<std::int32_t>(std::floor(r.x)), saturate<std::int32_t>(std::floor(r.y)),
          saturate<std::uint32_t>(std::ceil(r.width)), saturate<std::uint32_t>(std::ceil(r.height))};
}

std::optional<Rect> popup_surface_rect(framework::App& app, framework::Window& owner,
                                       const PopupSurfaceRequest& r) {
  if (!app.can_place_windows()) return std::nullopt;
  const auto frame = owner.outer_rect();
  if (!frame) return std::nullopt;
  PopupScene scene{to_rect(*frame), static_cast<double>(owner.scale_factor()), screens_of(app),
                   std::nullopt};
  if (auto m = owner.current_monitor()) scene.current = to_screen(*m);
  return popup_rect(scene, r);
}

common::Result<void, std::string> place_popup_surface(framework::Window& surface, const Rect& r) {
  const auto px = popup_pixels(r);
  const auto side = [](std::uint32_t v) {
    // The pixel sides are unsigned and can exceed int, so they are capped before the cast.
    return static_cast<int>(std::min<std::uint32_t>(v, std::numeric_limits<int>::max()));
  };
  // The size is set before the move is tried, so after an error the surface already has its new
  // size.
  surface.set_size(side(px.width), side(px.height));
  if (!surface.set_position(px.x, px.y)) {
    return common::err(std::string("the display does not let windows place themselves"));
  }
  return {};
}

}  // namespace windows
