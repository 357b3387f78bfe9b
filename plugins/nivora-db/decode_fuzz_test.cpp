// A seeded random driver over request decoding: mutated and generated requests go
// through the bounded reader and the dispatcher of a real plugin. Whatever arrives, the
// answer is a result whose text is JSON, a DbError or a refusal; nothing escapes, and the
// database still works afterwards. Bounded in count so it stays brief in ctest.
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/common/json_reader.hpp"
#include "plugins/nivora-db/plugin.hpp"
#include "plugins/nivora-db/reply_for_tests.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace nivora_db {
namespace {

using nlohmann::json;
using testing::TempDir;

constexpr int kRounds = 6000;

const char* const kCommands[] = {"open",        "close",        "execute",    "select",
                                 "batch",       "batch_begin",  "batch_part", "batch_commit",
                                 "path_of",     "journal_append", "journal_read",
                                 "journal_compact"};

class Driver {
 public:
  explicit Driver(std::uint64_t seed) : rng_(seed) {}

  int pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint64_t>(n)); }

  // Values of the kinds requests carry, and the odd ones they must survive.
  json value(int depth) {
    switch (depth > 3 ? pick(7) : pick(10)) {
      case 0: return nullptr;
      case 1: return pick(2) == 0;
      case 2: return static_cast<std::int64_t>(rng_());
      case 3: return std::ldexp(static_cast<double>(pick(1000)), pick(200) - 100);
      case 4: return text();
      case 5: return json{{"bytes", json::array({pick(300) - 20, pick(256)})}};
      case 6: return json{{pick(2) == 0 ? "base64" : "bigint", text()}};
      case 7: return json::array({value(depth + 1), value(depth + 1)});
      case 8: return json{{text(), value(depth + 1)}};
      default: return statement(depth + 1);
    }
  }

  std::string text() {
    static const char* kTexts[] = {"",
                                   "SELECT $1 AS v",
                                   "INSERT INTO t(v) VALUES ($1)",
                                   "SELECT * FROM t",
                                   "BEGIN",
                                   "SELECT 1; SELECT 2",
                                   "PRAGMA foreign_keys = OFF",
                                   "nivora.db",
                                   "../x.db",
                                   "AP8=",
                                   "-9223372036854775808",
                                   "b1",
                                   "\xEF\xBF\xBD\xD8\xB9",
                                   "SELECT zeroblob(1000)"};
    return kTexts[pick(sizeof kTexts / sizeof *kTexts)];
  }

  json statement(int depth) {
    json s = {{"sql", text()}};
    if (pick(4) != 0) s["params"] = json::array({value(depth + 1)});
    if (pick(3) == 0) s["group"] = value(depth + 1);
    if (pick(4) == 0) s["expect"] = json{{pick(2) == 0 ? "rowsAffected" : "minRowsAffected", value(depth + 1)}};
    return s;
  }

  json args(const std::string& db) {
    json a = json::object();
    const char* keys[] = {"db", "sql", "params", "mode", "statements", "batchId", "name",
                          "path", "readOnly", "entry", "removeIds"};
    for (const char* key : keys) {
      if (pick(3) == 0) continue;
      if (std::string(key) == "db" && pick(2) == 0) {
        a[key] = db;
      } else if (std::string(key) == "statements") {
        a[key] = json::array({statement(1), statement(1)});
      } else if (std::string(key) == "mode") {
        a[key] = pick(3) == 0 ? value(1) : json(pick(2) == 0 ? "atomic" : "resilient");
      } else {
        a[key] = value(1);
      }
    }
    return a;
  }

  // Byte-level damage to a valid request text: flips, cuts, repeats and deep nesting.
  std::string mutate(std::string s) {
    switch (pick(5)) {
      case 0:
        if (!s.empty()) s[static_cast<std::size_t>(pick(static_cast<int>(s.size())))] ^= static_cast<char>(1 << pick(8));
        return s;
      case 1: return s.substr(0, static_cast<std::size_t>(pick(static_cast<int>(s.size()) + 1)));
      case 2: return std::string(static_cast<std::size_t>(pick(400)), '[') + s;
      case 3: return "{\"statements\":" + std::string(200, '[') + "]}";
      default: return s;
    }
  }

 private:
  std::mt19937_64 rng_;
};

TEST(DecodeFuzz, EveryRequestGetsAnAnswerAndTheDatabaseSurvives) {
  TempDir tmp;
  auto state = init_db_plugin(true).setup(SetupEnv{tmp / "data", tmp / "cfg", tmp.path()}).value();
  const std::string db = testing::result_json(*dispatch(*state, "open", {{"name", "nivora.db"}}))["db"];
  ASSERT_TRUE(testing::is_result(*dispatch(
      *state, "execute",
      {{"db", db}, {"sql", "CREATE TABLE t(id INTEGER PRIMARY KEY, v)"}, {"params", json::array()}})));

  Driver driver(20261216);
  int results = 0;
  int refusals = 0;
  for (int round = 0; round < kRounds; ++round) {
    const std::string command = kCommands[driver.pick(std::size(kCommands))];
    const std::string request = driver.mutate(driver.args(db).dump());
    SCOPED_TRACE(command + " " + request.substr(0, 200));
    auto parsed = common::read_json(request);
    if (!parsed || !parsed.value().is_object()) {
      ++refusals;
      continue;
    }
    std::optional<Reply> reply;
    ASSERT_NO_THROW(reply = dispatch(*state, command, std::move(parsed).value()));
    ASSERT_TRUE(reply.has_value());
    if (testing::is_result(*reply)) {
      ++results;
      ASSERT_TRUE(json::accept(std::get<JsonText>(*reply).text));
    }
  }
  // The table of cases must have exercised both ends, or it tested nothing.
  EXPECT_GT(results, kRounds / 50);
  EXPECT_GT(refusals, kRounds / 20);

  // Still the plugin's database: it opens (the driver may have closed it), foreign keys
  // are on, statements run.
  ASSERT_TRUE(testing::is_result(*dispatch(*state, "open", {{"name", "nivora.db"}})));
  const json keys = testing::result_json(*dispatch(
      *state, "select", {{"db", db}, {"sql", "PRAGMA foreign_keys"}, {"params", json::array()}}));
  EXPECT_EQ(keys, json::parse(R"([{"foreign_keys":1}])"));
}

}  // namespace
}  // namespace nivora_db
