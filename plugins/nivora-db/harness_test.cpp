// The harness speaks the line protocol the web store's tests rely on.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "plugins/nivora-db/harness_for_tests.hpp"
#include "plugins/nivora-db/root/temp_dir_for_tests.hpp"

namespace {

using nivora_db::testing::run_harness;
using nivora_db::testing::TempDir;
using nlohmann::json;

// The nine requests go through one run_harness call, so each good answer after a bad line also
// shows that the bad line did not end the session.
TEST(Harness, AnswersEachRequestLineInOrder) {
  TempDir tmp;
  const std::string db = (tmp / "data/nivora.db").native();
  const auto answers = run_harness(
      tmp,
      {
          R"({"id":1,"cmd":"open","args":{"name":"nivora.db"}})",
          json{{"id", "two"},
               {"cmd", "select"},
               {"args", {{"db", db}, {"sql", "SELECT $1 AS v"}, {"params", {42}}}}}
              .dump(),
          json{{"id", 3},
               {"cmd", "execute"},
               {"args", {{"db", db}, {"sql", "SELECT * FROM nope"}, {"params", json::array()}}}}
              .dump(),
          R"({"id":4,"cmd":"execute","args":{}})",
          R"({"id":5,"cmd":"no_such_command","args":{"sourceId":"x"}})",
          "not json",
          R"({"id":6,"cmd":"journal_read"})",
          std::string(200000, '['),
          R"({"id":7,"cmd":"select","args":{"db":")" + db + R"(","sql":"SELECT $1 AS v","params":["\ud83d"]}})",
      });
  ASSERT_EQ(answers.size(), 9u);
  EXPECT_EQ(answers[0], json({{"id", 1}, {"ok", {{"db", db}, {"path", db}}}}));
  EXPECT_EQ(answers[1], json({{"id", "two"}, {"ok", json::parse(R"([{"v":42}])")}}));
  EXPECT_EQ(answers[2]["error"]["code"], "sql_error");
  EXPECT_TRUE(answers[3]["error"].is_string()) << "refused arguments are plain text";
  EXPECT_TRUE(answers[4]["error"].is_string());
  // The unparsable line has no id to echo, so its answer carries null.
  EXPECT_EQ(answers[5]["id"], nullptr);
  EXPECT_EQ(answers[6], json({{"id", 6}, {"ok", json::array()}}));
  // A nesting bomb gets a clear refusal, and the harness goes on answering; a lone
  // surrogate reads as U+FFFD.
  EXPECT_NE(answers[7]["error"].get<std::string>().find("too deeply nested"), std::string::npos);
  EXPECT_EQ(answers[8]["ok"], json::parse(R"([{"v":"\ufffd"}])"));
}

TEST(Harness, RefusesToStartWithoutADataRoot) {
  // env -u drops a data root inherited from the caller, and the empty stdin gives a harness that
  // did start end of input instead of a wait.
  const std::string command =
      "env -u NIVORA_DB_DATA_ROOT " + std::string(NIVORA_DB_HARNESS) + " </dev/null 2>/dev/null";
  const int status = std::system(command.c_str());
  // A missing binary would give 127, so only the harness's own refusal matches 2.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 2);
}

}  // namespace
