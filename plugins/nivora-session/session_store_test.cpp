// The store on a fake clock: announcements after the mutex, strict commands,
// and the real timer thread (its name, its steps, stopping and dropping).
#include "plugins/nivora-session/session_store.hpp"

#include <atomic>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "plugins/nivora-session/commands.hpp"

namespace nivora_session {
namespace {

using Json = nlohmann::json;

// Drives the store through its commands with a clock that the test moves by hand, and records each
// announced state as text. Command tests compare answers and the number of events; timer tests run
// the real thread against the fake clock and count threads by name in /proc. The callback may run
// on the timer thread, so events is read and written under the mutex, while now is atomic because
// the timer reads it as the test advances it.
struct Fixture {
  std::atomic<Millis> now{1'700'000'000'000};
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<std::string> events;
  // Declared last so that it is destroyed first: the callbacks capture this and use the members
  // above, which must outlive the timer.
  std::shared_ptr<SessionStore> store;

  Fixture() {
    store = SessionStore::create([this] { return now.load(); },
                                 [this](const nlohmann::ordered_json& state) {
                                   std::lock_guard lock(mutex);
                                   events.push_back(state.dump());
                                   changed.notify_all();
                                 });
  }
  Answer run(std::string_view command, const Json& args = Json::object()) {
    return answer(*store, command, args);
  }
  std::size_t event_count() {
    std::lock_guard lock(mutex);
    return events.size();
  }
  // Returns as soon as enough events are in; the 20 seconds only bound a failing run. The count is
  // a minimum, so extra events pass too.
  bool wait_for_events(std::size_t count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(20),
                            [&] { return events.size() >= count; });
  }
};

int threads_named(const std::string& name) {
  int found = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    // A thread may exit between the listing and this open; the read then fails, line stays empty
    // and is not counted.
    std::ifstream comm(task.path() / "comm");
    std::string line;
    std::getline(comm, line);
    if (line == name) ++found;
  }
  return found;
}

// A joined thread can linger in /proc for a moment after join returns: the
// kernel wakes the joiner before it reaps the task.
int threads_named_settled(const std::string& name, int expected) {
  // Up to 200 tries 5 ms apart, about a second. If the count never settles, the last one is
  // returned for the caller's EXPECT to report.
  for (int tries = 0; tries < 200; ++tries) {
    const int found = threads_named(name);
    if (found == expected) return found;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return threads_named(name);
}

// Arguments that do not decode are refused and change nothing.
TEST(SessionCommands, RefusesArgumentsThatDoNotDecode) {
  struct Row {
    const char* command;
    Json args;
  };
  // Covers fractions, wrong types, missing keys and range ends: 2147483648 is one above the 32-bit
  // maximum, and 9223372036854775808 one above the 64-bit maximum, which takes the unsigned path
  // of the decoder.
  const Row rows[] = {
      {"session_set_auto_lock", {{"minutes", 15.0}}},
      {"session_set_auto_lock", {{"minutes", 2147483648LL}}},
      {"session_set_auto_lock", {{"minutes", "15"}}},
      {"session_pause_notifications", {{"until", 1.5}}},
      {"session_pause_notifications", {{"until", 9223372036854775808ULL}}},
      {"session_activity", {{"label", 7}, {"lastInputAt", 1}}},
      {"session_activity", {{"label", "main"}}},
      {"session_focus_changed", {{"label", "main"}, {"focused", 1}}},
      {"session_focus_changed", {{"focused", true}}},
      {"session_unlock", {{"proofToken", 12}}},
  };
  Fixture f;
  // The fake clock stands still, so a refused command must leave this text identical, lastActivity
  // included.
  const auto before = f.run("session_state").value.dump();
  for (const auto& row : rows) {
    const auto reply = f.run(row.command, row.args);
    EXPECT_FALSE(reply.ok) << row.command << " " << row.args.dump();
    EXPECT_NE(reply.value.get<std::string>().find("invalid args"), std::string::npos)
        << reply.value.dump();
  }
  EXPECT_EQ(f.run("session_state").value.dump(), before);
  EXPECT_EQ(f.event_count(), 0u);
  // Kept out of the table because an unknown command answers "not found", without the "invalid
  // args" text checked above.
  EXPECT_FALSE(f.run("session_reboot").ok);
}

TEST(SessionCommands, AnswerStatesAndAnnounceOnlyChanges) {
  Fixture f;
  EXPECT_EQ(f.run("session_unlock", {{"proofToken", ""}}).value, "invalid_proof");
  EXPECT_EQ(f.run("session_unlock", {{"proofToken", "a-token"}}).value, "invalid_proof");
  EXPECT_FALSE(f.run("session_state").value["unlocked"].get<bool>());

  // A fresh session has 15 minutes, so -5 stored as 0 is the first change and 0 to none the
  // second: two events.
  EXPECT_EQ(f.run("session_set_auto_lock", {{"minutes", -5}}).value["autoLockMin"], 0);
  EXPECT_TRUE(f.run("session_set_auto_lock").value["autoLockMin"].is_null()) << "missing = null";
  EXPECT_EQ(f.event_count(), 2u);

  const Millis until = f.now + 60'000;
  f.run("session_pause_notifications", {{"until", until}});
  f.run("session_pause_notifications", {{"until", until}});
  EXPECT_EQ(f.event_count(), 3u) << "the same pause twice is one event";

  // No unlock has succeeded, so locking again succeeds as a command but changes nothing to
  // announce.
  EXPECT_TRUE(f.run("session_lock_now").ok);
  EXPECT_EQ(f.event_count(), 3u) << "already locked";
  const auto focus = f.run("session_focus_changed", {{"label", "main"}, {"focused", true}});
  EXPECT_EQ(focus.value["focusedLabels"].dump(), R"(["main"])");
  // An input time 999999 ms ahead is cut to now, so lastActivity below equals the clock. Neither
  // the focus report nor this one adds an event.
  const auto activity =
      f.run("session_activity", {{"label", "main"}, {"lastInputAt", f.now + 999'999}});
  EXPECT_TRUE(activity.ok);
  EXPECT_TRUE(activity.value.is_null());
  EXPECT_EQ(f.run("session_state").value["lastActivity"], f.now.load());
  EXPECT_EQ(f.event_count(), 3u);
}

TEST(SessionTimer, NamedThreadStepsTheSessionAndStops) {
  Fixture f;
  // Counts are compared with this starting value, not with zero.
  const int before = threads_named("nivora-session");
  // The pause ends 1000 ms ahead on the fake clock, so timer steps leave it alone until the test
  // moves the clock, however long that takes in real time.
  f.run("session_pause_notifications", {{"until", f.now + 1000}});
  ASSERT_EQ(f.event_count(), 1u);
  ASSERT_TRUE(f.store->start_timer(std::chrono::milliseconds(5)));
  EXPECT_EQ(threads_named("nivora-session"), before + 1);
  // Lands exactly on the end of the pause, which counts as over. The next step clears it and sends
  // the second event; later steps find no pause.
  f.now += 1000;
  ASSERT_TRUE(f.wait_for_events(2)) << "the step ends the pause";
  EXPECT_TRUE(f.run("session_state").value["notificationsPausedUntil"].is_null());
  f.store->stop_timer();
  EXPECT_EQ(threads_named_settled("nivora-session", before), before);
  f.store->stop_timer();  // a second stop is harmless
}

TEST(SessionTimer, DroppingTheStoreJoinsItsThread) {
  const int before = threads_named("nivora-session");
  {
    // Leaving this block drops the fixture's reference without calling stop_timer, so the store's
    // destructor has to stop the thread. The 1 ms period makes it likely that a step is running at
    // that moment.
    Fixture f;
    ASSERT_TRUE(f.store->start_timer(std::chrono::milliseconds(1)));
    ASSERT_TRUE(f.store->start_timer(std::chrono::milliseconds(1))) << "a restart stops the first";
    EXPECT_EQ(threads_named("nivora-session"), before + 1);
  }
  EXPECT_EQ(threads_named_settled("nivora-session", before), before);
}

}  // namespace
}  // namespace nivora_session
