/*
 * Drives the handshake with fake windows and a fake clock, then checks the page's quit payload on
 * its own. A test sets which windows are shown, sends close requests or answers, and moves the
 * clock by hand, so the two-second fallback runs without any waiting. Results are read from the
 * return values, which tell whether a close was stopped, and from the window log, where the order
 * of entries counts too.
 */
#include "host/quit/handshake.hpp"

#include <map>

#include <gtest/gtest.h>

namespace {

using nlohmann::json;

struct FakeWindows final : quit::Windows {
  std::map<std::string, bool> shown_by_label;
  std::vector<std::string> log;  // "emit label event", "hide main", "destroy label"

  // Returns a copy, so the map may change while the handshake walks the labels.
  std::vector<std::string> labels() override {
    std::vector<std::string> out;
    for (const auto& [label, _] : shown_by_label) out.push_back(label);
    return out;
  }
  // Looking up an unknown label adds it as not shown. The handshake asks only about names it got
  // from labels(), so no window appears by accident.
  bool shown(const std::string& label) override { return shown_by_label[label]; }
  framework::Result<void, std::string> hide_main() override {
    log.push_back("hide main");
    // Keeps the fake in step with its log: a later request in the same test sees main as no longer
    // shown.
    shown_by_label["main"] = false;
    return {};
  }
  framework::Result<void, std::string> destroy(const std::string& label) override {
    // erase returns how many entries went, so destroying a window that is gone leaves no log entry
    // and still succeeds.
    if (shown_by_label.erase(label)) log.push_back("destroy " + label);
    return {};
  }
  framework::Result<void, std::string> emit(const std::string& label, const std::string& event,
                                            const json& payload) override {
    // A null payload adds nothing after the event name, so a refusal reads "emit task-a
    // task:close-refused", while a close request ends in its JSON.
    log.push_back("emit " + label + " " + event + (payload.is_null() ? "" : " " + payload.dump()));
    return {};
  }
};

// A fake clock: scheduled work runs only when the test advances it.
struct FakeClock {
  struct Job {
    std::chrono::milliseconds at;
    std::function<void()> fn;
  };
  std::chrono::milliseconds now{0};
  std::vector<Job> jobs;
  quit::Schedule schedule() {
    return [this](std::chrono::milliseconds d, std::function<void()> fn) {
      // Stores the due time, not the delay: work scheduled at 500 with a delay of 2000 is due at
      // 2500.
      jobs.push_back({now + d, std::move(fn)});
    };
  }
  // Takes the whole list out before running anything, so a job may schedule another without
  // disturbing the loop. Jobs that are not due yet go back on the list. Due jobs run in the order
  // they were scheduled, not by due time.
  void advance(std::chrono::milliseconds by) {
    now += by;
    auto due = std::move(jobs);
    jobs.clear();
    for (auto& j : due) {
      if (j.at <= now) {
        j.fn();
      } else {
        jobs.push_back(std::move(j));
      }
    }
  }
};

// The order of the members matters: handshake is built from windows and from a schedule that
// points at clock, so both must exist before it and outlive it. For the same reason a fixture must
// not be moved or copied.
struct Fixture {
  FakeWindows windows;
  FakeClock clock;
  quit::Handshake handshake{windows, clock.schedule()};
};

using std::chrono::milliseconds;

TEST(Handshake, FallbacksAfterTwoSecondsWithoutAnAnswer) {
  struct Case {
    const char* name;
    std::map<std::string, bool> shown;
    std::string closing;
    bool stopped;
    std::vector<std::string> log;
  } cases[] = {
      {"main alone is hidden",
       {{"main", true}},
       "main",
       true,
       {R"(emit main main:close-requested {"label":"main"})", "hide main"}},
      {"task beside a visible main is refused, main untouched",
       {{"main", true}, {"task-a", true}},
       "task-a",
       true,
       {R"(emit main main:close-requested {"label":"task-a"})", "emit task-a task:close-refused"}},
      {"the only visible task window also hides main",
       {{"main", false}, {"task-a", true}},
       "task-a",
       true,
       {R"(emit main main:close-requested {"label":"task-a"})", "emit task-a task:close-refused",
        "hide main"}},
      {"a sticky beside a visible main just closes",
       {{"main", true}, {"sticky-1", true}},
       "sticky-1",
       false,
       {}},
      {"the last visible sticky asks main",
       {{"main", false}, {"sticky-1", true}},
       "sticky-1",
       true,
       {R"(emit main main:close-requested {"label":"sticky-1"})", "hide main"}},
      {"capture is left alone", {{"main", true}, {"capture", true}}, "capture", false, {}},
      {"a visible capture does not count",
       {{"main", false}, {"capture", true}, {"sticky-1", true}},
       "sticky-1",
       true,
       {R"(emit main main:close-requested {"label":"sticky-1"})", "hide main"}},
  };
  for (const auto& c : cases) {
    Fixture f;
    f.windows.shown_by_label = c.shown;
    EXPECT_EQ(f.handshake.on_close_requested(c.closing), c.stopped) << c.name;
    // One millisecond short of the delay: a stopped close has logged its request to main and
    // nothing else, and a close let through has logged nothing.
    f.clock.advance(milliseconds(1999));
    EXPECT_EQ(f.windows.log.size(), c.stopped ? 1u : 0u) << c.name;
    // Now 2000, and since a job runs when its time is at or before now, the fallback fires exactly
    // on the limit.
    f.clock.advance(milliseconds(1));
    EXPECT_EQ(f.windows.log, c.log) << c.name;
    // Zero in both kinds of case: either the fallback swapped its token for 0, or no request was
    // ever made.
    EXPECT_EQ(f.handshake.pending(), 0u) << c.name;
  }
}

TEST(Handshake, ARefusedTaskWindowClosesOnItsNextRequest) {
  Fixture f;
  f.windows.shown_by_label = {{"main", true}, {"task-a", true}};
  ASSERT_TRUE(f.handshake.on_close_requested("task-a"));
  f.clock.advance(quit::kRefusalDelay);
  // Emptied so that the check below proves the second request sent nothing to main.
  f.windows.log.clear();
  // The fallback armed "task-a" when it refused the close, so this request is let through and uses
  // that up.
  EXPECT_FALSE(f.handshake.on_close_requested("task-a"));
  EXPECT_TRUE(f.windows.log.empty());
  // Armed only once: the close after that asks again.
  EXPECT_TRUE(f.handshake.on_close_requested("task-a"));
}

TEST(Handshake, OnlyTheLatestOfTwoQuickClosesCanFallBack) {
  Fixture f;
  f.windows.shown_by_label = {{"main", true}, {"task-a", true}, {"task-b", true}};
  // This request falls due at 2000; the one for "task-b", made at 500, falls due at 2500.
  ASSERT_TRUE(f.handshake.on_close_requested("task-a"));
  f.clock.advance(milliseconds(500));
  ASSERT_TRUE(f.handshake.on_close_requested("task-b"));
  f.windows.log.clear();
  f.clock.advance(milliseconds(1500));  // the first one's timer: replaced, does nothing
  EXPECT_TRUE(f.windows.log.empty());
  // At 2500 the token of "task-b" is still the one waiting, so that window is refused. Main is
  // visible, so it is not hidden.
  f.clock.advance(milliseconds(500));
  EXPECT_EQ(f.windows.log, std::vector<std::string>{"emit task-b task:close-refused"});

  // An answer to either cancels the pending one.
  f.windows.log.clear();
  // Main asks even though both task windows are shown; only windows that are neither main nor a
  // task close unasked beside another.
  ASSERT_TRUE(f.handshake.on_close_requested("main"));
  ASSERT_TRUE(f.handshake.on_close_requested("main"));
  // The second request had already replaced the first token, and this answer clears the second, so
  // neither timer finds its own.
  EXPECT_TRUE(f.handshake.ack(quit::CloseAction::quit, "main"));
  f.clock.advance(quit::kRefusalDelay);
  EXPECT_EQ(f.windows.log.size(), 2u);  // the two requests, no hide
}

TEST(Handshake, AnswersActOnTheNamedWindow) {
  struct Case {
    const char* name;
    quit::CloseAction action;
    std::optional<std::string> label;
    std::vector<std::string> log;
  } cases[] = {
      {"hide without a label hides main", quit::CloseAction::hide, std::nullopt, {"hide main"}},
      {"hide main", quit::CloseAction::hide, "main", {"hide main"}},
      {"hide a sticky destroys it", quit::CloseAction::hide, "sticky-1", {"destroy sticky-1"}},
      {"hide a task window that is gone", quit::CloseAction::hide, "task-gone", {}},
      {"quit leaves every window", quit::CloseAction::quit, "sticky-1", {}},
      {"refuse a task window",
       quit::CloseAction::refuse,
       "task-a",
       {"emit task-a task:close-refused"}},
      {"refuse a sticky does nothing", quit::CloseAction::refuse, "sticky-1", {}},
      {"refuse the bare prefix does nothing", quit::CloseAction::refuse, "task", {}},
  };
  for (const auto& c : cases) {
    Fixture f;
    // "sticky-1" exists but is not shown, which makes plain that destroying depends on the window
    // being there, not on its being visible.
    f.windows.shown_by_label = {{"main", true}, {"sticky-1", false}, {"task-a", true}};
    EXPECT_TRUE(f.handshake.ack(c.action, c.label)) << c.name;
    EXPECT_EQ(f.windows.log, c.log) << c.name;
  }
  // A direct refusal arms the window just as the fallback does, with no timer involved, and the
  // permission can be taken once.
  Fixture f;
  EXPECT_TRUE(f.handshake.ack(quit::CloseAction::refuse, "task-a"));
  EXPECT_TRUE(f.handshake.take_armed("task-a"));
  EXPECT_FALSE(f.handshake.take_armed("task-a"));
}

}  // namespace

namespace {

// Covers both forms of target, a plain string and an object with a label. An unknown restart value
// or an extra field still passes but is reduced to the known form, while another event, another
// target, a missing target or a different letter case is refused.
TEST(PageQuitPayload, OnlyAQuitRequestToMainPasses) {
  struct Case {
    const char* args;
    const char* payload;  // null: refused
  } cases[] = {
      {R"({"target":"main","event":"app:quit-requested","payload":{"restart":null}})",
       R"({"restart":null})"},
      {R"({"target":{"kind":"WebviewWindow","label":"main"},"event":"app:quit-requested","payload":{"restart":["--safe-mode"]}})",
       R"({"restart":["--safe-mode"]})"},
      {R"({"target":"main","event":"app:quit-requested","payload":{"restart":[]}})",
       R"({"restart":[]})"},
      {R"({"target":"main","event":"app:quit-requested","payload":{"restart":["--hidden"]}})",
       R"({"restart":null})"},
      {R"({"target":"main","event":"app:quit-requested","payload":{"restart":null,"logout":true}})",
       R"({"restart":null})"},
      {R"({"target":"main","event":"app:quit-requested"})", R"({"restart":null})"},
      {R"({"target":"main","event":"main:close-requested","payload":{"label":"x"}})", nullptr},
      {R"({"target":"task-a","event":"app:quit-requested","payload":{"restart":null}})", nullptr},
      {R"({"event":"app:quit-requested"})", nullptr},
      {R"({"target":"main","event":"APP:QUIT-REQUESTED"})", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = quit::page_quit_payload(nlohmann::json::parse(c.args));
    if (c.payload) {
      ASSERT_TRUE(got) << c.args;
      // Compared as parsed JSON, so spacing and key order in the expected text do not matter.
      EXPECT_EQ(*got, nlohmann::json::parse(c.payload)) << c.args;
    } else {
      EXPECT_FALSE(got) << c.args;
    }
  }
}

}  // namespace
