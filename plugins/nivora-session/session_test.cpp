// The session's rules on given instants: the idle and blur locks, focus
// bookkeeping, the pause, and what each change announces.
#include "plugins/nivora-session/session.hpp"

#include <limits>

#include <gtest/gtest.h>

namespace nivora_session {
namespace {

// The instant most tests start from, in milliseconds. The first test spells the same number out
// inside its JSON text, so the two have to change together.
constexpr Millis kStart = 1'700'000'000'000;

// The minutes are set before the unlock, so a test begins with an open session whose lock rule is
// already known: 15 gives the idle lock, 0 the lock on blur, and nullopt no lock by time.
Session unlocked_at(Millis now, std::optional<std::int32_t> minutes) {
  Session s = fresh_session(now);
  s.auto_lock_min = minutes;
  unlock(s, now);
  return s;
}

TEST(Session, StartsLockedWithFifteenMinutesAndNothingFocused) {
  const auto state = state_json(fresh_session(kStart));
  // The whole dumped text is compared, so a renamed, added or reordered member fails here as well
  // as a changed value.
  EXPECT_EQ(state.dump(),
            R"({"unlocked":false,"unlockUntil":null,"autoLockMin":15,"lastActivity":1700000000000,)"
            R"("focusedLabels":[],"notificationsPausedUntil":null})");
}

TEST(Session, IdleLockComesAtTheSetMinutesAndUnlockUntilSaysWhen) {
  Session s = unlocked_at(kStart, 15);
  // 15 minutes are 15 × 60,000 = 900,000 ms, counted from the unlock at kStart.
  EXPECT_EQ(state_json(s)["unlockUntil"], kStart + 900000);
  EXPECT_FALSE(tick(s, kStart + 899999));
  EXPECT_TRUE(s.unlocked);
  // The limit is inclusive: one millisecond earlier the tick returned false, and the tick that
  // reaches the limit locks and returns true.
  EXPECT_TRUE(tick(s, kStart + 900000));
  EXPECT_FALSE(s.unlocked);
  EXPECT_FALSE(tick(s, kStart + 900001)) << "a locked session is not locked again";
  // No automatic lock: nothing ever locks by time.
  Session never = unlocked_at(kStart, std::nullopt);
  EXPECT_FALSE(tick(never, std::numeric_limits<Millis>::max()));
  EXPECT_TRUE(state_json(never)["unlockUntil"].is_null());
}

TEST(Session, UnlockUntilSaturatesInsteadOfWrapping) {
  // Only 10 ms are left below the largest value while 15 minutes need 900,000, so the sum must be
  // clamped to the maximum before it can overflow.
  Session s = unlocked_at(std::numeric_limits<Millis>::max() - 10, 15);
  EXPECT_EQ(state_json(s)["unlockUntil"], std::numeric_limits<Millis>::max());
}

// With "lock on blur" the lock waits out a hand-over between windows.
TEST(Session, BlurLockAfterMoreThan499MsWithNothingFocused) {
  struct Row {
    const char* name;
    Millis refocus_at;  // -1: never
    Millis tick_at;
    bool locks;
  };
  const Row rows[] = {
      {"499 ms after the blur", -1, 499, false},
      {"500 ms after the blur", -1, 500, true},
      {"focus came back first", 200, 500, false},
  };
  for (const auto& row : rows) {
    Session s = unlocked_at(kStart, 0);
    focus_changed(s, "main", true, kStart);
    focus_changed(s, "main", false, kStart);
    ASSERT_EQ(s.blur_since, kStart) << row.name;
    // Focus returns under another label on purpose: a different window gaining focus must cancel
    // the pending lock too, as in a hand-over from one window to the next.
    if (row.refocus_at >= 0) focus_changed(s, "sticky-1", true, kStart + row.refocus_at);
    EXPECT_EQ(tick(s, kStart + row.tick_at), row.locks) << row.name;
    EXPECT_EQ(s.unlocked, !row.locks) << row.name;
  }
}

TEST(Session, LosingFocusNeverReportedDoesNotArmTheBlurLock) {
  Session s = unlocked_at(kStart, 0);
  // "capture" was not reported as focused before, so its loss must not start the blur time; a tick
  // ten seconds later still leaves the session open.
  focus_changed(s, "capture", false, kStart);
  EXPECT_FALSE(s.blur_since);
  EXPECT_FALSE(tick(s, kStart + 10'000));
  // Another window still focused: no blur either.
  focus_changed(s, "main", true, kStart);
  focus_changed(s, "timer", true, kStart);
  // "timer" is still in the focused set. The blur time starts when the last label leaves, not
  // whenever one does.
  focus_changed(s, "main", false, kStart);
  EXPECT_FALSE(s.blur_since);
}

TEST(Session, FocusedLabelsComeOutInByteOrder) {
  Session s = fresh_session(kStart);
  // The labels go in unsorted. Upper-case "M" has a smaller byte value than lower-case "c", so
  // "Main" comes first and stays distinct from "main".
  for (const char* label : {"task-b", "Main", "main", "capture", "task-a"}) {
    focus_changed(s, label, true, kStart);
  }
  EXPECT_EQ(state_json(s)["focusedLabels"].dump(),
            R"(["Main","capture","main","task-a","task-b"])");
}

TEST(Session, AutoLockSettingAndPauseAnnounceOnlyChanges) {
  Session s = fresh_session(kStart);
  EXPECT_FALSE(set_auto_lock(s, 15)) << "already 15";
  // The result tells whether the stored value changed. Here -5 is stored as 0, which differs from
  // 15, so it counts as a change.
  EXPECT_TRUE(set_auto_lock(s, -5));
  EXPECT_EQ(s.auto_lock_min, 0) << "negative minutes store 0";
  EXPECT_TRUE(set_auto_lock(s, std::nullopt));

  EXPECT_TRUE(pause_notifications(s, kStart + 60'000, kStart));
  EXPECT_FALSE(pause_notifications(s, kStart + 60'000, kStart)) << "the same time twice";
  // True because a running pause was ended. The nullopt call below finds no pause left and returns
  // false.
  EXPECT_TRUE(pause_notifications(s, kStart - 1, kStart)) << "a past pause ends the pause";
  EXPECT_FALSE(s.notifications_paused_until);
  EXPECT_FALSE(pause_notifications(s, std::nullopt, kStart));

  // The pause ends by itself at the first step at or after its time.
  ASSERT_TRUE(pause_notifications(s, kStart + 1000, kStart));
  EXPECT_FALSE(tick(s, kStart + 999));
  // This session was never unlocked, so the true result announces the end of the pause and not a
  // lock.
  EXPECT_TRUE(tick(s, kStart + 1000));
  EXPECT_FALSE(s.notifications_paused_until);
}

TEST(Session, ActivityFromTheFutureCountsAsNowAndNeverMovesBack) {
  Session s = fresh_session(kStart);
  // A report 5,000,000 ms ahead is capped at the given now, kStart + 10; kept as it is, it would
  // hold off the idle lock for that much longer.
  record_activity(s, kStart + 5'000'000, kStart + 10);
  EXPECT_EQ(s.last_activity, kStart + 10);
  record_activity(s, kStart - 99, kStart + 20);
  EXPECT_EQ(s.last_activity, kStart + 10);
}

TEST(Session, MinimisedMainLocksOnlyWithLockOnBlur) {
  Session blur = unlocked_at(kStart, 0);
  focus_changed(blur, "main", true, kStart);
  // The lock comes at once, without a tick and without the wait that a blur gets.
  EXPECT_TRUE(main_hidden(blur));
  EXPECT_FALSE(blur.unlocked);
  EXPECT_TRUE(blur.focused_labels.empty());

  Session idle = unlocked_at(kStart, 15);
  focus_changed(idle, "main", true, kStart);
  // False although the focused label was cleared: with 15 minutes set, hiding the main window
  // leaves the lock state alone.
  EXPECT_FALSE(main_hidden(idle));
  EXPECT_TRUE(idle.unlocked);
  EXPECT_TRUE(idle.focused_labels.empty());
}

}  // namespace
}  // namespace nivora_session
