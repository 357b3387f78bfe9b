// The host's own session: locked or not, the automatic lock, the last user
// activity, the windows that report focus and the notification pause. Pure:
// every instant comes in as epoch milliseconds, nothing reads a clock.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace nivora_session {

using Millis = std::int64_t;

struct Session {
  bool unlocked = false;
  /// None: no automatic lock; 0: lock once no window has focus; n: after n idle minutes.
  std::optional<std::int32_t> auto_lock_min = 15;
  Millis last_activity = 0;
  std::optional<Millis> blur_since;
  /// std::string orders by unsigned bytes, the order the state reports.
  std::set<std::string> focused_labels;
  std::optional<Millis> notifications_paused_until;
};

/// A session as the host starts it: locked, 15 minutes, active now.
Session fresh_session(Millis now);

/// The state commands answer and the change event carries, keys in order.
nlohmann::ordered_json state_json(const Session& session);

Millis saturating_add(Millis a, Millis b);
Millis saturating_sub(Millis a, Millis b);

// Each change below answers whether it is announced to the windows.

/// After a verified unlock proof. Announced when it was locked.
bool unlock(Session& session, Millis now);
/// Announced when it was unlocked.
bool lock_now(Session& session);
/// A report from the future counts as now; an older one never moves it back.
void record_activity(Session& session, Millis last_input_at, Millis now);
/// Focus arms the blur lock only for a label that was focused. Never announced.
void focus_changed(Session& session, const std::string& label, bool focused, Millis now);
/// Negative minutes store 0. Announced when the setting changed.
bool set_auto_lock(Session& session, std::optional<std::int32_t> minutes);
/// A pause not later than now ends the pause. Announced when it changed.
bool pause_notifications(Session& session, std::optional<Millis> until, Millis now);
/// The main window was minimised: it loses focus, and locks with "lock on blur".
bool main_hidden(Session& session);
/// The once-a-second step: idle and blur locks, the end of a pause.
bool tick(Session& session, Millis now);

}  // namespace nivora_session
