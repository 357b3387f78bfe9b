// The session's rules; the store around it adds the clock, the mutex and the timer.
#include "plugins/nivora-session/session.hpp"

#include <limits>

namespace nivora_session {

namespace {

// Changes a Session in place and reports through a bool whether the windows should hear of it.
// Commands set the inputs (activity, focus, settings, pause), while tick compares them with now
// and carries out the locks and pause ends that fall due. Locking goes through lock(), so unlocked
// and blur_since change together. Differences between instants use saturating arithmetic, since
// signed overflow is undefined in C++.
constexpr Millis kMax = std::numeric_limits<Millis>::max();
constexpr Millis kMin = std::numeric_limits<Millis>::min();
constexpr Millis kMinute = 60000;
// A blur lock waits out a focus hand-over between two windows.
constexpr Millis kBlurGrace = 499;

// Clearing blur_since with the lock keeps an old blur from counting against the session after a
// later unlock.
void lock(Session& session) {
  session.blur_since.reset();
  session.unlocked = false;
}

nlohmann::ordered_json optional_json(const std::optional<Millis>& value) {
  return value ? nlohmann::ordered_json(*value) : nlohmann::ordered_json(nullptr);
}

}  // namespace

Session fresh_session(Millis now) {
  Session session;
  session.last_activity = now;
  return session;
}

Millis saturating_add(Millis a, Millis b) {
  // The limit is moved to the other side so that the test itself cannot overflow: for a = kMax - 1
  // and b = 5, a > kMax - 5 holds and the result is kMax.
  if (b > 0 && a > kMax - b) return kMax;
  if (b < 0 && a < kMin - b) return kMin;
  return a + b;
}

Millis saturating_sub(Millis a, Millis b) {
  if (b < 0 && a > kMax + b) return kMax;
  if (b > 0 && a < kMin + b) return kMin;
  return a - b;
}

nlohmann::ordered_json state_json(const Session& session) {
  using Json = nlohmann::ordered_json;
  std::optional<Millis> until;
  // An unlock deadline exists only while unlocked with a positive setting. With 15 minutes and
  // last activity at 1000, the span is 900000 and unlockUntil is 901000.
  if (session.unlocked && session.auto_lock_min && *session.auto_lock_min > 0) {
    const Millis span = static_cast<Millis>(*session.auto_lock_min) * kMinute;
    until = saturating_add(session.last_activity, span);
  }
  Json labels = Json::array();
  for (const auto& label : session.focused_labels) labels.push_back(label);
  Json out;
  out["unlocked"] = session.unlocked;
  out["unlockUntil"] = optional_json(until);
  out["autoLockMin"] = session.auto_lock_min ? Json(*session.auto_lock_min) : Json(nullptr);
  out["lastActivity"] = session.last_activity;
  out["focusedLabels"] = std::move(labels);
  out["notificationsPausedUntil"] = optional_json(session.notifications_paused_until);
  return out;
}

bool unlock(Session& session, Millis now) {
  const bool was_locked = !session.unlocked;
  // Restarts the idle count, or time spent locked would lock the session again at the next tick. A
  // now behind last_activity leaves it alone.
  if (now > session.last_activity) session.last_activity = now;
  session.blur_since.reset();
  session.unlocked = true;
  return was_locked;
}

bool lock_now(Session& session) {
  const bool was_unlocked = session.unlocked;
  lock(session);
  return was_unlocked;
}

void record_activity(Session& session, Millis last_input_at, Millis now) {
  // With now at 5000, a report of 9000 counts as 5000; a report of 3000 changes nothing if
  // last_activity is already 4000.
  const Millis at = last_input_at < now ? last_input_at : now;
  if (at > session.last_activity) session.last_activity = at;
}

void focus_changed(Session& session, const std::string& label, bool focused, Millis now) {
  if (focused) {
    session.focused_labels.insert(label);
    session.blur_since.reset();
    return;
  }
  // A repeated blur for a label already gone must not set blur_since again, as that would restart
  // the grace period.
  const bool was_present = session.focused_labels.erase(label) > 0;
  if (was_present && session.focused_labels.empty() && session.unlocked &&
      session.auto_lock_min == 0) {
    session.blur_since = now;
  }
}

bool set_auto_lock(Session& session, std::optional<std::int32_t> minutes) {
  // Clamped before the comparison, so -5 on a setting of 0 is no change.
  if (minutes && *minutes < 0) minutes = 0;
  const bool changed = session.auto_lock_min != minutes;
  session.auto_lock_min = minutes;
  return changed;
}

bool pause_notifications(Session& session, std::optional<Millis> until, Millis now) {
  std::optional<Millis> next;
  if (until && *until > now) next = until;
  const bool changed = session.notifications_paused_until != next;
  session.notifications_paused_until = next;
  return changed;
}

bool main_hidden(Session& session) {
  session.focused_labels.erase("main");
  // None also differs from 0, so only the lock-on-blur setting goes on. It locks at once, without
  // the grace period, and "main" has lost focus either way.
  if (session.auto_lock_min != 0) return false;
  return lock_now(session);
}

bool tick(Session& session, Millis now) {
  bool locked = false;
  if (session.auto_lock_min && session.unlocked) {
    const Millis minutes = *session.auto_lock_min;
    // After the clock steps back, idle is negative and no idle lock follows.
    const Millis idle = saturating_sub(now, session.last_activity);
    if (minutes > 0 && idle >= minutes * kMinute) {
      lock(session);
      // The comparison is strict: a blur at 1000 survives a tick at 1499 (499 ms) and locks at
      // 1500.
      locked = true;
    } else if (minutes == 0 && session.blur_since && session.focused_labels.empty() &&
               saturating_sub(now, *session.blur_since) > kBlurGrace) {
      lock(session);
      locked = true;
    }
  }
  bool cleared = false;
  if (session.notifications_paused_until && *session.notifications_paused_until <= now) {
    session.notifications_paused_until.reset();
    cleared = true;
  }
  // A lock and a pause end in the same step give one announcement.
  return locked || cleared;
}

}  // namespace nivora_session
