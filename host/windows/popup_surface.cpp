// The menu surface's lifecycle. Decisions are made under the lock and acted
// on after it, so every later action is keyed by the request id again.
#include "host/windows/popup_surface.hpp"

#include <algorithm>
#include <array>

namespace windows {
namespace {

using host::CmdError;
using json = nlohmann::json;

// The reasons `close` passes on as given; any other text is turned into "dispose" there.
const std::array<const char*, 6> kReasons = {"select", "escape", "outside", "blur", "dispose", "error"};

CmdError renderer_required() { return {"permission_blocked", "popup: renderer caller required"}; }

// For "dispose" and "error" the focus is left where it is.
bool gives_focus_back(const std::string& reason) {
  return reason == "blur" || reason == "outside" || reason == "select" || reason == "escape";
}

}  // namespace

// The refusals and the window checks come before the slot is touched, so an open that fails there
// leaves the current menu as it was. An error means a bad request; `false` means the menu could
// not be put up. Success leaves the window unshown, since showing it is up to the first `ready`.
common::Result<bool, CmdError> PopupSurface::open(const std::string& caller,
                                                  const PopupSurfaceRequest& r) {
  if (r.owner != caller) {
    return common::err(
        CmdError{"invalidArgument", "popup_surface_open: the request owner is not the calling window"});
  }
  if (!validate_popup_request(r)) {
    return common::err(CmdError{"invalidArgument", "popup_surface_open: invalid geometry"});
  }
  const auto rect = windows_.surface_rect(caller, r);
  if (!rect) return false;
  if (auto built = windows_.build_surface(); !built) {
    windows_.log("nivora: the menu surface could not be built: " + built.error().message);
    return false;
  }
  if (!windows_.exists(kPopupSurface)) return false;
  std::optional<std::pair<std::string, std::string>> displaced;
  {
    // The lock covers only the slot. The mutex is not recursive, so a window call made under it
    // that came back into this class on the same thread would lock it twice.
    std::lock_guard lock(mutex_);
    // The old id and owner are copied before the next line overwrites them. Opening the same id
    // again gives no notice, but it does reset `shown`, so the next `ready` counts as the first.
    if (slot_ && slot_->id != r.request_id) displaced = {slot_->id, slot_->owner};
    slot_ = Active{r.request_id, r.owner, r, r.payload, false};
  }
  if (displaced) {
    (void)windows_.emit(displaced->second, "popup:surface-closed",
                        json{{"requestId", displaced->first}, {"reason", "dispose"}});
  }
  if (auto placed = windows_.place_surface(*rect); !placed) {
    windows_.log("nivora: the menu surface could not be shown: " + placed.error());
    (void)hide();
    end_slot();
    return false;
  }
  // The event carries only the id. The surface fetches the content through `payload`, which is why
  // the slot must be filled before this is sent.
  if (auto sent = windows_.emit(kPopupSurface, "popup:surface-update", json{{"requestId", r.request_id}});
      !sent) {
    (void)hide();
    end_slot();
    return false;
  }
  return true;
}

// Answers null when no menu is active. The copy is made while the lock is held, so a later
// replacement of the slot cannot change it.
common::Result<json, CmdError> PopupSurface::payload(const std::string& caller) {
  if (caller != kPopupSurface) return common::err(renderer_required());
  std::lock_guard lock(mutex_);
  return slot_ ? slot_->payload : json();
}

// Works on a copy of the slot, because the window calls run unlocked and the request may end
// meanwhile. A stale or empty id is answered with success and no effect; a failure after that
// check ends the request through `fail_ready`.
PopupDone PopupSurface::ready(const std::string& caller, const std::string& id, double width,
                              double height) {
  if (caller != kPopupSurface) return common::err(renderer_required());
  std::optional<Active> active;
  {
    std::lock_guard lock(mutex_);
    active = slot_;
  }
  // A late ready is ignored.
  if (!active || id.empty() || id != active->id) return {};
  // The rendered size goes through the same check as the opening size, so a width of 0 is refused
  // here too. The slot keeps the size it was opened with.
  PopupSurfaceRequest sized = active->request;
  sized.width = width;
  sized.height = height;
  if (!validate_popup_request(sized)) {
    return fail_ready(id, {"invalidArgument", "popup: invalid rendered size"});
  }
  if (!windows_.exists(active->owner)) return fail_ready(id, {"state_mismatch", "popup: owner disposed"});
  const auto rect = windows_.surface_rect(active->owner, sized);
  if (!rect) return fail_ready(id, {"internal", "popup: no monitor"});
  if (auto placed = windows_.place_surface(*rect); !placed) {
    return fail_ready(id, CmdError::from_framework(placed.error()));
  }
  // Asks again whether the request is still the active one. `shown` is set before the window is
  // shown, so a focus loss from here on counts in `surface_event`.
  const Mark mark = mark_shown(id);
  if (mark == Mark::gone) return {};
  if (mark == Mark::first) {
    if (auto shown = windows_.show_surface(); !shown) return fail_ready(id, shown.error());
    if (auto focused = windows_.focus_surface(); !focused) return fail_ready(id, focused.error());
  }
  if (auto sent = windows_.emit(active->owner, "popup:surface-ready", json{{"requestId", id}}); !sent) {
    return fail_ready(id, sent.error());
  }
  return {};
}

// Ends the request in the surface's name, so both windows hear "error", and drops what `settle`
// returns so the caller gets the original failure. If another request has taken the slot, nothing
// is ended.
PopupDone PopupSurface::fail_ready(const std::string& id, CmdError e) {
  (void)settle(kPopupSurface, id, "error", std::nullopt);
  return common::err(std::move(e));
}

// Reads and sets the flag under one lock, so of two calls for one request only one gets `first`.
PopupSurface::Mark PopupSurface::mark_shown(const std::string& id) {
  std::lock_guard lock(mutex_);
  if (!slot_ || slot_->id != id) return Mark::gone;
  const bool was = slot_->shown;
  slot_->shown = true;
  return was ? Mark::again : Mark::first;
}

// The slot is emptied under the lock before anything is done, so of several attempts to end one
// request only the first acts; the rest find no match and return success.
PopupDone PopupSurface::settle(const std::string& caller, const std::string& id,
                               const std::string& reason,
                               const std::optional<PopupSelection>& selection) {
  Active ended;
  {
    std::lock_guard lock(mutex_);
    if (!slot_ || id.empty() || id != slot_->id) return {};
    if (caller != kPopupSurface && caller != slot_->owner) return {};
    // Checked before the slot is given up, so a bad selection leaves the menu open. The owner
    // cannot select, only the surface can.
    if (reason == "select" &&
        (caller != kPopupSurface || !selection || !popup_selection_valid(slot_->payload, *selection))) {
      return common::err(CmdError{"invalidArgument", "popup: invalid selection"});
    }
    // Moving the value out leaves the optional still engaged, so it takes the reset to mark the
    // slot as free.
    ended = std::move(*slot_);
    slot_.reset();
  }
  // A failed hide does not stop the rest: both windows are still told, and the first failure in
  // the order hide, surface, owner is returned at the end.
  PopupDone result = hide();
  if (gives_focus_back(reason) && windows_.exists(ended.owner)) windows_.focus_window(ended.owner);
  const json closed = {{"requestId", id},
                       {"reason", reason},
                       {"selection", selection ? json(to_json(*selection)) : json()}};
  auto to_surface = windows_.emit(kPopupSurface, "popup:surface-closed", closed);
  auto to_owner = windows_.emit(ended.owner, "popup:surface-closed", closed);
  if (!result) return result;
  if (!to_surface) return to_surface;
  return to_owner;
}

PopupDone PopupSurface::close(const std::string& caller, const std::string& id,
                              const std::optional<std::string>& reason,
                              const std::optional<PopupSelection>& selection) {
  const bool known =
      reason && std::any_of(kReasons.begin(), kReasons.end(), [&](const char* r) { return *reason == r; });
  return settle(caller, id, known ? *reason : "dispose", selection);
}

// Unlike `settle`, this tells the owner alone, first of the error and then of the close, and the
// close has no `selection` member.
PopupDone PopupSurface::error(const std::string& caller, const std::string& id) {
  if (caller != kPopupSurface) return common::err(renderer_required());
  std::string owner;
  {
    std::lock_guard lock(mutex_);
    if (!slot_ || id.empty() || slot_->id != id) return {};
    owner = slot_->owner;
    slot_.reset();
  }
  PopupDone result = hide();
  auto failed = windows_.emit(owner, "popup:surface-error", json{{"requestId", id}});
  auto closed = windows_.emit(owner, "popup:surface-closed", json{{"requestId", id}, {"reason", "error"}});
  if (!result) return result;
  if (!failed) return failed;
  return closed;
}

// A window that is missing or already hidden counts as success, so a request can be ended before
// its menu was ever shown.
PopupDone PopupSurface::hide() {
  if (!windows_.exists(kPopupSurface)) return {};
  auto visible = windows_.surface_visible();
  if (!visible) return common::err(visible.error());
  if (!visible.value()) return {};
  return windows_.hide_surface();
}

void PopupSurface::end_slot() {
  std::lock_guard lock(mutex_);
  slot_.reset();
}

// The id is read under the lock and handed to `settle`, which compares it again; if a new request
// takes the slot in between, it is left alone.
void PopupSurface::owner_event(const std::string& label, PopupEvent e) {
  std::string id;
  {
    std::lock_guard lock(mutex_);
    if (slot_ && slot_->owner == label) id = slot_->id;
  }
  if (id.empty() || (e != PopupEvent::close_requested && e != PopupEvent::destroyed)) return;
  (void)settle(label, id, "dispose", std::nullopt);
}

void PopupSurface::surface_event(PopupEvent e) {
  // A close request on the surface window gives no reason and is ignored. Destruction counts even
  // before the first `ready`, a focus loss only after it.
  const char* reason = e == PopupEvent::destroyed ? "error" : e == PopupEvent::focus_lost ? "blur" : nullptr;
  if (!reason) return;
  std::string id;
  {
    std::lock_guard lock(mutex_);
    // Focus changes before the first ready of this request are not the user's.
    if (slot_ && (e == PopupEvent::destroyed || slot_->shown)) id = slot_->id;
  }
  if (id.empty()) return;
  // Never inside the surface's own event callback: a later loop turn, keyed by id.
  windows_.later([this, id, reason = std::string(reason)] {
    (void)settle(kPopupSurface, id, reason, std::nullopt);
  });
}

bool PopupSurface::is_owner(const std::string& label) {
  std::lock_guard lock(mutex_);
  return slot_ && slot_->owner == label;
}

}  // namespace windows
