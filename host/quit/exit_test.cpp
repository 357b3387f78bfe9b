/*
 * Checks quit and relaunch against fake steps that log each call, so that a case can compare
 * exactly what was touched and in which order. Failing cases expect an error code, no exit and an
 * unset quitting flag; succeeding ones expect a log ending in "exit 0" and the flag set. The last
 * test leaves the fakes aside and calls the real spawn_detached.
 */
#include "host/quit/exit.hpp"

#include <gtest/gtest.h>

#include "host/quit/handshake.hpp"

namespace {

// A fake executable and instance lock: what relaunch touched, in order.
struct Fakes {
  std::vector<std::string> log;
  bool journal_ok = true;
  bool spawn_ok = true;

  // The steps capture this, so the Fakes object must stay alive and in place while they are used.
  // The fake exit only logs, which lets the code after it run on and return success.
  quit::ExitSteps steps() {
    quit::ExitSteps s;
    s.check_journal = [this]() -> framework::Result<void, host::CmdError> {
      log.push_back("journal");
      if (!journal_ok) return framework::err(host::CmdError{"io", "unreadable"});
      return {};
    };
    s.save_window_state = [this]() -> framework::Result<void, host::CmdError> {
      log.push_back("state");
      return {};
    };
    s.spawn = [this](const std::vector<std::string>& args) -> framework::Result<void, std::string> {
      // An empty list logs plain "spawn", and {"--safe-mode"} logs "spawn --safe-mode". The first
      // argument is enough, as app_relaunch lets at most one through.
      log.push_back("spawn" + std::string(args.empty() ? "" : " " + args[0]));
      if (!spawn_ok) return framework::err(std::string("no such file"));
      return {};
    };
    s.release_instance = [this] { log.push_back("release"); };
    s.reclaim_instance = [this] { log.push_back("reclaim"); };
    s.exit = [this](int code) { log.push_back("exit " + std::to_string(code)); };
    return s;
  }
};

using Log = std::vector<std::string>;

// Runs before anything in this binary sets the flag.
TEST(Exit, FailuresKeepTheProgramRunning) {
  struct Case {
    const char* name;
    bool journal_ok;
    bool spawn_ok;
    std::optional<std::vector<std::string>> relaunch;  // none: quit
    const char* code;
    Log log;
  } cases[] = {
      {"quit with an unreadable journal", false, true, std::nullopt, "io", {"journal"}},
      {"relaunch with an unreadable journal",
       false,
       true,
       std::vector<std::string>{},
       "io",
       {"journal"}},
      {"relaunch with other arguments",
       true,
       true,
       std::vector<std::string>{"--safe-mode", "--hidden"},
       "invalidArgument",
       {}},
      {"relaunch with one other argument",
       true,
       true,
       std::vector<std::string>{"--hidden"},
       "invalidArgument",
       {}},
      {"a failed spawn takes the instance back",
       true,
       false,
       std::vector<std::string>{},
       "internal",
       {"journal", "state", "release", "spawn", "reclaim"}},
  };
  for (const auto& c : cases) {
    Fakes f;
    f.journal_ok = c.journal_ok;
    f.spawn_ok = c.spawn_ok;
    const auto steps = f.steps();
    const auto done = c.relaunch ? quit::app_relaunch(steps, *c.relaunch) : quit::app_quit(steps);
    ASSERT_FALSE(done) << c.name;
    EXPECT_EQ(done.error().code, c.code) << c.name;
    // The empty log expected for rejected arguments shows that they are checked before the journal
    // is read.
    EXPECT_EQ(f.log, c.log) << c.name;
    EXPECT_FALSE(quit::quitting()) << c.name;
  }
}

TEST(Exit, QuitAndRelaunchEndAfterTheirChecks) {
  struct Case {
    const char* name;
    std::optional<std::vector<std::string>> relaunch;
    Log log;
  } cases[] = {
      {"quit", std::nullopt, {"journal", "state", "exit 0"}},
      {"relaunch", std::vector<std::string>{}, {"journal", "state", "release", "spawn", "exit 0"}},
      {"relaunch in safe mode",
       std::vector<std::string>{"--safe-mode"},
       {"journal", "state", "release", "spawn --safe-mode", "exit 0"}},
  };
  for (const auto& c : cases) {
    Fakes f;
    const auto steps = f.steps();
    EXPECT_TRUE(c.relaunch ? quit::app_relaunch(steps, *c.relaunch) : quit::app_quit(steps))
        << c.name;
    EXPECT_EQ(f.log, c.log) << c.name;
    // set_quitting only stores true, so from the first passing case on the flag stays set for the
    // rest of the process.
    EXPECT_TRUE(quit::quitting()) << c.name;
  }
}

TEST(Exit, SpawnReportsAMissingExecutable) {
  const auto done = quit::spawn_detached("/nonexistent/nivora", {});
  ASSERT_FALSE(done);
  // Only the path is looked for, because the strerror text after it depends on the system and
  // locale.
  EXPECT_NE(done.error().find("/nonexistent/nivora"), std::string::npos);
}

}  // namespace
