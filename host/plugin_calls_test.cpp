/*
 * Sends database and credential-store commands through call_db, call_secrets and secrets_calls,
 * and checks what they answer and from which thread. The helper `call` sends one invocation and
 * blocks on a future until the responder has filled in an Answer. Both fixtures hand their jobs to
 * a Pool that counts them, so a count of zero shows a refusal made without a job. A further test
 * holds a credential store shut while a database command goes through the pool, to show that the
 * command does not wait for it.
 */
#include "host/plugin_calls.hpp"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "host/framework/thread_pool.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"
#include "plugins/nivora-secrets/fake_backend.hpp"

namespace {

using nlohmann::json;

struct Answer {
  bool ok = false;
  json value;
  std::thread::id thread;
};

// A real pool that counts what it was handed.
class Pool {
 public:
  // The count goes up before the job is queued, so once a job has answered, the test sees it
  // counted.
  plugins::Spawn spawn() {
    return [this](std::function<void()> job) {
      ++spawned;
      pool_.spawn(std::move(job));
    };
  }
  std::atomic<int> spawned = 0;

 private:
  framework::ThreadPool pool_{2};
};

// The responder reaches the local promise by reference, so the wait at the end also keeps it alive
// until the answer comes. There is no time limit: an invocation that is never answered blocks the
// test.
template <class Send>
Answer call(Send send, const std::string& plugin, const std::string& command, json args) {
  std::promise<Answer> answer;
  auto got = answer.get_future();
  framework::Invocation invocation{
      "main", "plugin:" + plugin + "|" + command, std::move(args),
      [&answer](bool ok, framework::ReplyValue value) {
        answer.set_value({ok, value.to_json(), std::this_thread::get_id()});
      }};
  send(command, std::move(invocation));
  return got.get();
}

class DbCalls : public ::testing::Test {
 protected:
  Answer db(const std::string& command, json args) {
    return call(
        [this](const std::string& c, framework::Invocation i) {
          plugins::call_db(pool.spawn(), state, c, std::move(i));
        },
        "nivora-db", command, std::move(args));
  }

  nivora_db::testing::TempDir dir;
  // Members are initialised from top to bottom, so `dir` must stand above this one. They are
  // destroyed in reverse, so the pool goes first, while the state and its folder still exist.
  std::shared_ptr<nivora_db::DbState> state = [this] {
    auto made = nivora_db::init_db_plugin(true).setup({dir / "data", dir / "config", dir.path()});
    return std::shared_ptr<nivora_db::DbState>(std::move(made).value());
  }();
  Pool pool;
};

TEST_F(DbCalls, AnswersFromThePoolWithResultsErrorObjectsAndRefusals) {
  const auto opened = db("open", {{"name", "nivora.db"}});
  ASSERT_TRUE(opened.ok) << opened.value;
  const json handle = opened.value["db"];
  EXPECT_TRUE(std::filesystem::exists(dir / "data" / "nivora.db"));

  // The rows run in order against one database and build on each other. The first insert of "a"
  // gets id 1, the select reads that row back, and the same insert again breaks the UNIQUE column.
  // The last row leaves out "params" and is refused as text.
  struct Case {
    const char* label;
    const char* command;
    json args;
    bool ok;
    json expected;  // the whole answer, or for an error object its code and SQLite code
  } cases[] = {
      {"creates a table",
       "execute",
       {{"db", handle},
        {"sql", "CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT UNIQUE)"},
        {"params", json::array()}},
       true,
       {{"rowsAffected", 0}, {"lastInsertId", 0}}},
      {"inserts a bound row",
       "execute",
       {{"db", handle}, {"sql", "INSERT INTO t (v) VALUES ($1)"}, {"params", {"a"}}},
       true,
       {{"rowsAffected", 1}, {"lastInsertId", 1}}},
      {"reads it back",
       "select",
       {{"db", handle}, {"sql", "SELECT id, v FROM t"}, {"params", json::array()}},
       true,
       json::array({{{"id", 1}, {"v", "a"}}})},
      {"a unique violation is the plugin's error object",
       "execute",
       {{"db", handle}, {"sql", "INSERT INTO t (v) VALUES ($1)"}, {"params", {"a"}}},
       false,
       {{"code", "constraint"}, {"sqliteCode", 2067}}},
      {"arguments it cannot read are refused as text",
       "select",
       {{"db", handle}, {"sql", "SELECT 1"}},
       false,
       nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto answer = db(c.command, c.args);
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    ASSERT_EQ(answer.ok, c.ok) << answer.value;
    if (c.ok) {
      EXPECT_EQ(answer.value, c.expected);
    } else if (c.expected.is_null()) {
      EXPECT_TRUE(answer.value.is_string()) << answer.value;
    } else {
      ASSERT_TRUE(answer.value.is_object()) << answer.value;
      EXPECT_TRUE(answer.value["message"].is_string());
      for (const auto& [key, value] : c.expected.items()) EXPECT_EQ(answer.value[key], value);
    }
  }
}

// A credential store whose calls wait inside it until the test lets them go, as a
// keyring does while its unlock prompt is open. Any thread may call it.
class HeldKeyring final : public nivora_secrets::SecretBackend {
 public:
  nivora_secrets::SecretResult<std::optional<std::string>> get(const std::string& name) override {
    hold();
    return std::optional<std::string>("value of " + name);
  }
  nivora_secrets::SecretResult<void> set(const std::string&, const std::string&) override {
    hold();
    return {};
  }
  nivora_secrets::SecretResult<void> remove(const std::string&) override {
    hold();
    return {};
  }
  nivora_secrets::SecretResult<std::vector<std::string>> names(const std::string&) override {
    hold();
    return std::vector<std::string>{};
  }

  /// False when no call came in within a minute.
  bool wait_for_a_call() {
    std::unique_lock lock(mu_);
    // Looks at `entered_`, which never goes down, so a call that came before this wait began
    // counts too.
    return cv_.wait_for(lock, std::chrono::minutes(1), [this] { return entered_ > 0; });
  }
  // Opens the store for good: later calls pass straight through `hold`, and a second release
  // changes nothing.
  void release() {
    {
      std::scoped_lock lock(mu_);
      released_ = true;
    }
    cv_.notify_all();
  }
  int most_at_once() {
    std::scoped_lock lock(mu_);
    return most_at_once_;
  }

 private:
  // Counts the call before it waits. The wait gives up the mutex, so a second caller could enter
  // while the first is held and raise `inside_`, and with it the peak, to 2. The notify wakes
  // `wait_for_a_call`; held callers that wake with it find `released_` still false and wait on.
  void hold() {
    std::unique_lock lock(mu_);
    ++entered_;
    most_at_once_ = std::max(most_at_once_, ++inside_);
    cv_.notify_all();
    cv_.wait(lock, [this] { return released_; });
    --inside_;
  }

  std::mutex mu_;
  std::condition_variable cv_;
  int entered_ = 0;        // guarded by mu_
  int inside_ = 0;         // guarded by mu_
  int most_at_once_ = 0;   // guarded by mu_
  bool released_ = false;  // guarded by mu_
};

TEST_F(DbCalls, AKeyringCallHeldOpenDelaysNoDatabaseCommand) {
  const auto keyring = std::make_shared<HeldKeyring>();
  // The responders write to these locals by reference from the secrets thread. They stand above
  // `secrets`, so that thread has ended before they are destroyed.
  std::mutex mu;
  std::vector<std::string> answered;  // guarded by mu
  std::promise<Answer> first;
  std::promise<Answer> second;
  auto first_answer = first.get_future();
  auto second_answer = second.get_future();
  const auto send = [&](const plugins::PluginCall& secrets, const std::string& command, json args,
                        std::promise<Answer>& answer) {
    // `command` is copied because the parameter is gone once `send` returns, while the responder
    // runs later.
    secrets(command, {"main", "plugin:nivora-secrets|" + command, std::move(args),
                      [&, command](bool ok, framework::ReplyValue value) {
                        {
                          // Recorded before the promise is set, so a test that sees the answer
                          // ready also finds its command in the list.
                          std::scoped_lock lock(mu);
                          answered.push_back(command);
                        }
                        answer.set_value({ok, value.to_json(), std::this_thread::get_id()});
                      }});
  };
  const auto secrets = plugins::secrets_calls(keyring);
  // Declared after `secrets`, so its thread is let go before it is joined, even when an
  // assertion below fails.
  const struct Release {
    HeldKeyring& keyring;
    ~Release() { keyring.release(); }
  } release{*keyring};

  send(secrets, "get", {{"name", "source.online.tokens"}}, first);
  send(secrets, "set", {{"name", "source.online.tokens"}, {"value", "t0k"}}, second);
  // Without this wait the database command could finish before the store was entered, and the test
  // would show nothing.
  ASSERT_TRUE(keyring->wait_for_a_call());

  // Shared with the job: the pool outlives this body should the wait below give up.
  const auto opened = std::make_shared<std::promise<Answer>>();
  auto opened_answer = opened->get_future();
  // Calls call_db directly because the fixture's `db` waits without limit; here a blocked pool
  // must end in a failure after a minute, not a hang.
  plugins::call_db(
      pool.spawn(), state, "open",
      {"main", "plugin:nivora-db|open", {{"name", "nivora.db"}}, [opened](bool ok, framework::ReplyValue value) {
         opened->set_value({ok, value.to_json(), std::this_thread::get_id()});
       }});
  ASSERT_EQ(opened_answer.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  const auto db_answer = opened_answer.get();
  EXPECT_TRUE(db_answer.ok) << db_answer.value;
  // Still held: the credential store's callers have heard nothing yet.
  EXPECT_EQ(first_answer.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  keyring->release();
  ASSERT_EQ(second_answer.wait_for(std::chrono::minutes(1)), std::future_status::ready);
  // A wait of zero just polls: one thread answers in arrival order, so once the second answer is
  // there the first must be too.
  ASSERT_EQ(first_answer.wait_for(std::chrono::seconds(0)), std::future_status::ready);
  EXPECT_EQ(first_answer.get().value, "value of source.online.tokens");
  EXPECT_TRUE(second_answer.get().ok);
  // One call at a time, in the order they came.
  EXPECT_EQ(keyring->most_at_once(), 1);
  std::scoped_lock lock(mu);
  EXPECT_EQ(answered, (std::vector<std::string>{"get", "set"}));
}

TEST_F(DbCalls, RefusesCommandsThePluginDoesNotHaveWithoutThePool) {
  // "Open" differs from the real command "open" by its capital alone, so names must match in case.
  for (const char* command : {"copy_v1_store", "remove_replicas", "Open"}) {
    SCOPED_TRACE(command);
    const auto answer = db(command, json::object());
    EXPECT_FALSE(answer.ok);
    EXPECT_EQ(answer.value, std::string("Command plugin:nivora-db|") + command + " not found");
  }
  // Counts hand-overs, not finished jobs. gtest builds a new fixture for each test, so the count
  // covers these three refusals alone.
  EXPECT_EQ(pool.spawned, 0);
}

class SecretsCalls : public ::testing::Test {
 protected:
  Answer secrets(const std::string& command, json args) {
    return call(
        [this](const std::string& c, framework::Invocation i) {
          plugins::call_secrets(pool.spawn(), backend, c, std::move(i));
        },
        "nivora-secrets", command, std::move(args));
  }

  std::shared_ptr<nivora_secrets::FakeBackend> backend =
      std::make_shared<nivora_secrets::FakeBackend>();
  Pool pool;
};

TEST_F(SecretsCalls, AnswersValuesAndErrorObjectsFromThePool) {
  // The first row stores the token that the next two read. A successful `set` answers null, and
  // the braces around one name make a JSON array of one string.
  struct Case {
    const char* label;
    const char* command;
    json args;
    bool ok;
    json expected;
  } cases[] = {
      {"stores", "set", {{"name", "source.online.tokens"}, {"value", "t0k"}}, true, nullptr},
      {"reads back", "get", {{"name", "source.online.tokens"}}, true, "t0k"},
      {"lists by prefix", "names", {{"prefix", "source."}}, true, {"source.online.tokens"}},
      {"refuses a bad name",
       "get",
       {{"name", "1bad"}},
       false,
       {{"code", "invalid_argument"}, {"message", "invalid secret name"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto answer = secrets(c.command, c.args);
    EXPECT_NE(answer.thread, std::this_thread::get_id());
    EXPECT_EQ(answer.ok, c.ok);
    EXPECT_EQ(answer.value, c.expected);
  }
  // Set after the table has run, because its "names" row needs the listing to work.
  backend->fail(nivora_secrets::FakeBackend::Op::names,
                nivora_secrets::SecretError::make(nivora_secrets::SecretCode::unavailable,
                                                  "credential store listing: no bus"));
  const auto refused = secrets("names", json::object());
  EXPECT_FALSE(refused.ok);
  EXPECT_EQ(refused.value,
            json({{"code", "unavailable"}, {"message", "credential store listing: no bus"}}));
}

TEST_F(SecretsCalls, RefusesAnUnknownCommandWithoutThePool) {
  const auto answer = secrets("dump", json::object());
  EXPECT_FALSE(answer.ok);
  EXPECT_EQ(answer.value, "Command plugin:nivora-secrets|dump not found");
  EXPECT_EQ(pool.spawned, 0);
}

}  // namespace
