// The sync API over real HTTP against the embedded server and a real
// database file: push and pull, the last-writer rule, refused pushes, pages,
// deletion records after compaction, and channels kept apart per account.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "server/auth/account_client_for_tests.hpp"

namespace server::testing {
namespace {

using nlohmann::json;

// Drives the server through HTTP: helpers shape changes as a client would send them, the fixture
// pushes them and reads them back on the shared channel, and compaction runs as a separate
// process. A fixture is made anew for each test, so its log starts empty and the tests can state
// exact seqs, counted from 1. The account test starts its own server with two accounts, and at its
// end opens the database file to look at the rows directly.
json put(const std::string& entity, const std::string& id, const std::string& updated_at,
         const std::string& origin = "dev-a", json data = json::object()) {
  data["id"] = id;
  return {{"entity", entity},        {"id", id},        {"op", "put"}, {"data", data},
          {"updatedAt", updated_at}, {"origin", origin}};
}

// Uses the origin that put defaults to, so a delete at the same time as a put still replaces it
// through the equal-origin rule.
json del(const std::string& entity, const std::string& id, const std::string& updated_at) {
  return {{"entity", entity},        {"id", id},         {"op", "delete"}, {"data", nullptr},
          {"updatedAt", updated_at}, {"origin", "dev-a"}};
}

const char* kAt = "2026-03-29T10:00:00.000Z";

class SyncRoutes : public ::testing::Test {
 protected:
  // Outside accounts mode no token is needed and the calls meet in one channel.
  EmbeddedServer server{{}, AuthMode::public_};

  Answer push(const std::vector<json>& changes) {
    return request("POST", server.url() + "/api/sync/push?proto=2",
                   json{{"changes", changes}}.dump());
  }
  json get(const std::string& path_and_query, long status = 200, const std::string& token = "") {
    const auto answer = request("GET", server.url() + path_and_query, "", "",
                                token.empty() ? "" : "Authorization: Bearer " + token);
    EXPECT_EQ(answer.status, status) << path_and_query << " " << answer.body;
    return answer.json();
  }
  json pull(std::int64_t since, int limit = 5000) {
    return get("/api/sync/pull?since=" + std::to_string(since) + "&limit=" + std::to_string(limit) +
               "&proto=2");
  }
  std::int64_t stored() { return get("/api/sync/count?since=0")["changes"].get<std::int64_t>(); }
  // Runs the real command on the live server's directory. In a void helper a failed assertion ends
  // the helper, not the test that called it.
  void compact(int keep) {
    const std::string command = std::string(NIVORA_SERVER_BIN) + " compact --data " +
                                server.dir().string() + " --keep " + std::to_string(keep) +
                                " >/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
};

TEST_F(SyncRoutes, HealthTellsTheProtocolAndEveryEntity) {
  const auto sync = get("/health")["sync"];
  EXPECT_EQ(sync["proto"], 2);
  EXPECT_EQ(sync["entities"].size(), 15u);
  EXPECT_EQ(sync["entities"][0], "list");
  EXPECT_EQ(sync["entities"][14], "task_dependency");
  for (const char* flag : {"tombstones", "deletions", "count", "paginated"})
    EXPECT_EQ(sync[flag], true);
  EXPECT_EQ(sync["pageLimitMax"], 5000);
}

TEST_F(SyncRoutes, PushedChangesComeBackInOrderWithCanonicalTimesAndCounts) {
  // Four kinds of change in one push: a zoned time, a time inside the row, a link without a time
  // and a delete. They take seqs 1 to 4 in this order.
  const std::vector<json> changes = {
      put("list", "l1", "2026-03-29T12:00:00+02:00", "dev-a", {{"title", "Home"}}),
      put("task", "t1", "2026-03-29T10:00:01Z", "dev-a",
          {{"title", "Milk"}, {"updated_at", "2026-03-29T10:00:01Z"}}),
      put("task_list", "t1:l1", ""), del("tag", "g1", kAt)};
  const auto pushed = push(changes);
  ASSERT_EQ(pushed.status, 200) << pushed.body;
  EXPECT_EQ(pushed.json(), (json{{"seq", 4}, {"accepted", 4}, {"ignored", 0}}));

  const auto page = pull(0);
  EXPECT_EQ(page["seq"], 4);
  EXPECT_EQ(page["hasMore"], false);
  ASSERT_EQ(page["changes"].size(), 4u);
  EXPECT_EQ(page["changes"][0]["updatedAt"], kAt);
  EXPECT_EQ(page["changes"][0]["data"]["title"], "Home");
  EXPECT_EQ(page["changes"][1]["data"]["updated_at"], "2026-03-29T10:00:01.000Z");
  EXPECT_EQ(page["changes"][2]["id"], "t1:l1");
  EXPECT_EQ(page["changes"][3]["op"], "delete");
  EXPECT_TRUE(page["changes"][3]["data"].is_null());
  EXPECT_EQ(pull(4)["changes"].size(), 0u);
  // After seq 1 come t1, the link and the tag delete: three changes, one of them a task. The
  // task_list link is not counted as a task.
  EXPECT_EQ(get("/api/sync/count?since=1"), (json{{"changes", 3}, {"tasks", 1}}));
}

TEST_F(SyncRoutes, TheNewerInstantWinsWhateverItsSpelling) {
  struct Case {
    const char* label;
    const char* first_at;
    const char* first_origin;
    const char* second_at;
    const char* second_origin;
    bool second_wins;
  };
  // The first two rows set text order against time order: 12:00+02:00 is 10:00:00.000 UTC and
  // loses to 10:00:00.500, while 11:00+02:00 is 09:00 UTC and loses to 10:00:01. The rest share
  // one instant, so the origin decides, an equal one in favour of the newcomer.
  const Case cases[] = {
      {"later by instant, earlier by text", "2026-03-29T12:00:00+02:00", "a",
       "2026-03-29T10:00:00.5Z", "a", true},
      {"earlier by instant, later by text", "2026-03-29T10:00:01Z", "a",
       "2026-03-29T11:00:00+02:00", "a", false},
      {"same instant, smaller origin", "2026-03-29T10:00:00Z", "b", "2026-03-29T10:00:00.000Z", "a",
       false},
      {"same instant, greater origin", "2026-03-29T10:00:00Z", "b", "2026-03-29T12:00:00+02:00",
       "c", true},
      {"same instant, same origin", "2026-03-29T10:00:00Z", "b", "2026-03-29T10:00:00Z", "b", true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A fresh id per case keeps one case's winner from deciding the next.
    const std::string id = "t" + std::to_string(++n);
    ASSERT_EQ(push({put("task", id, c.first_at, c.first_origin, {{"title", "first"}})}).status,
              200);
    const auto second =
        push({put("task", id, c.second_at, c.second_origin, {{"title", "second"}})});
    EXPECT_EQ(second.json()["accepted"], c.second_wins ? 1 : 0);
    EXPECT_EQ(second.json()["ignored"], c.second_wins ? 0 : 1);
  }
  // A delete without a time cannot be ordered after a timed row: the row stays.
  const auto untimed = push({del("task", "t1", "")});
  EXPECT_EQ(untimed.json()["ignored"], 1);
  const auto page = pull(0);
  // One entry per row, the winner, although some rows were logged twice. The entries come in case
  // order because t1's last change was logged before t2's, and so on.
  ASSERT_EQ(page["changes"].size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].label);
    EXPECT_EQ(page["changes"][i]["data"]["title"], cases[i].second_wins ? "second" : "first");
  }
}

TEST_F(SyncRoutes, AMalformedPushIsRefusedWholeAndStoresNothing) {
  const json good = put("task", "t1", kAt);
  // Puts a sound change ahead of the altered one, so a push stored up to the fault would show in
  // the count below.
  const auto with = [&](const char* key, const json& value) {
    json change = good;
    change[key] = value;
    return json{good, change};
  };
  json delete_with_row = del("task", "t2", kAt);
  delete_with_row["data"] = json::object();
  struct Case {
    const char* label;
    std::string body;
    const char* code;
  };
  const Case cases[] = {
      {"not json", "{\"changes\": [", "invalid_json"},
      {"no changes", "{}", "invalid_request"},
      {"empty changes", R"({"changes": []})", "invalid_request"},
      {"5001 changes", json{{"changes", json(std::vector<json>(5001, good))}}.dump(),
       "too_many_changes"},
      {"unknown entity", json{{"changes", with("entity", "share")}}.dump(), "invalid_change"},
      {"empty id", json{{"changes", with("id", "")}}.dump(), "invalid_change"},
      {"empty origin", json{{"changes", with("origin", "")}}.dump(), "invalid_change"},
      {"bad op", json{{"changes", with("op", "upsert")}}.dump(), "invalid_change"},
      {"put without row", json{{"changes", with("data", nullptr)}}.dump(), "invalid_change"},
      {"delete with row", json{{"changes", {good, delete_with_row}}}.dump(), "invalid_change"},
      {"task put without time", json{{"changes", with("updatedAt", "")}}.dump(), "invalid_change"},
      {"time without zone", json{{"changes", with("updatedAt", "2026-03-29T10:00:00")}}.dump(),
       "invalid_change"},
      {"row time not an instant",
       json{{"changes", with("data", {{"updated_at", "yesterday"}})}}.dump(), "invalid_change"},
      {"row time a number", json{{"changes", with("data", {{"updated_at", 5}})}}.dump(),
       "invalid_change"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto answer = request("POST", server.url() + "/api/sync/push?proto=2", c.body);
    EXPECT_EQ(answer.status, 400);
    EXPECT_EQ(answer.json()["error"], c.code);
    EXPECT_TRUE(answer.json()["request_id"].is_string());
  }
  const auto old_proto =
      request("POST", server.url() + "/api/sync/push?proto=1", json{{"changes", {good}}}.dump());
  EXPECT_EQ(old_proto.json()["error"], "proto_unsupported");
  EXPECT_EQ(stored(), 0);
  // Exactly the cap passes, one less than the refused 5001. The copies share id, time and origin,
  // so equal versions replace one another.
  EXPECT_EQ(push(std::vector<json>(5000, good)).status, 200);
}

TEST_F(SyncRoutes, ABodyOver4MiBIs413AndStoresNothing) {
  // The description alone fills 4194304 bytes, so the JSON around it takes the body over the cap.
  const std::string big(4 * 1024 * 1024, 'x');
  const auto answer = push({put("task", "t1", kAt, "dev-a", {{"description", big}})});
  EXPECT_EQ(answer.status, 413);
  EXPECT_EQ(answer.json()["error"], "body_too_large");
  EXPECT_EQ(stored(), 0);
}

TEST_F(SyncRoutes, PullPagesByLimitAndBy4MiB) {
  std::vector<json> five;
  for (int i = 1; i <= 5; ++i) five.push_back(put("tag", "g" + std::to_string(i), kAt));
  ASSERT_EQ(push(five).status, 200);
  struct Step {
    std::int64_t since;
    std::size_t changes;
    std::int64_t seq;
    bool more;
  };
  // Each step's cursor is the seq the step before it reported. The third page has one row left,
  // reports the head 5 and ends the walk.
  for (const auto& step : {Step{0, 2, 2, true}, Step{2, 2, 4, true}, Step{4, 1, 5, false}}) {
    SCOPED_TRACE(step.since);
    const auto page = pull(step.since, 2);
    EXPECT_EQ(page["changes"].size(), step.changes);
    EXPECT_EQ(page["seq"], step.seq);
    EXPECT_EQ(page["hasMore"], step.more);
  }
  // Cursors read as numbers: numeric text floors, anything else is 0.
  for (const auto& [since, count] : std::vector<std::pair<std::string, std::size_t>>{
           {"3.9", 2}, {"3e0", 2}, {"-2", 5}, {"abc", 5}, {"", 5}, {"inf", 5}}) {
    SCOPED_TRACE(since);
    // "3.9" and "3e0" both read as 3 and leave seqs 4 and 5; the other texts read as 0 and bring
    // back the five tags.
    EXPECT_EQ(get("/api/sync/pull?since=" + since + "&proto=2")["changes"].size(), count);
  }

  const std::string three_mib(3 * 1024 * 1024, 'x');
  // Sent in two pushes because both rows in one body would pass 4 MiB. They take seqs 6 and 7.
  ASSERT_EQ(push({put("task", "t1", kAt, "dev-a", {{"description", three_mib}})}).status, 200);
  ASSERT_EQ(push({put("task", "t2", kAt, "dev-a", {{"description", three_mib}})}).status, 200);
  // Starts after the tags. The second row would bring the page to about 6 MiB, so it is held back
  // and hasMore is set, well below the row limit.
  const auto first = pull(5);
  ASSERT_EQ(first["changes"].size(), 1u);
  EXPECT_EQ(first["hasMore"], true);
  const auto second = pull(first["seq"].get<std::int64_t>());
  ASSERT_EQ(second["changes"].size(), 1u);
  EXPECT_EQ(second["changes"][0]["id"], "t2");
  EXPECT_EQ(second["hasMore"], false);
}

TEST_F(SyncRoutes, CompactionLeavesDeletionRecordsAndExpiresOlderCursors) {
  // Seqs 1 to 6 in this order: t1 is put at 1 and deleted at 3, t3 at 4 carries its deletion as a
  // member of the row, and the link's delete at 5 has no time.
  ASSERT_EQ(push({put("task", "t1", kAt), put("task", "t2", kAt), del("task", "t1", kAt),
                  put("task", "t3", kAt, "dev-a", {{"deleted_at", "2026-03-29T09:00:00.000Z"}}),
                  del("task_tag", "t2:g1", ""), put("task", "t4", kAt)})
                .status,
            200);
  compact(1);
  // Keeping 1 of 6 moves the oldest usable cursor to 5, so 3 and 4 are refused, by pull and by
  // count, while the pull from 5 below works.
  for (const char* path : {"/api/sync/pull?since=3&proto=2", "/api/sync/count?since=4"}) {
    SCOPED_TRACE(path);
    const auto expired = get(path, 410);
    EXPECT_EQ(expired["error"], "cursor_expired");
    EXPECT_TRUE(expired["request_id"].is_string());
  }
  // A full pull still works and holds the live rows only.
  const auto full = pull(0);
  // t2 survives although its seq 2 lies before the cut, being the newest version of a live row.
  // The deleted t1 and link, and t3 with its deleted_at, are gone.
  ASSERT_EQ(full["changes"].size(), 2u);
  EXPECT_EQ(full["changes"][0]["id"], "t2");
  EXPECT_EQ(full["changes"][1]["id"], "t4");
  EXPECT_EQ(pull(5)["changes"].size(), 1u);

  // Three records exist, at seqs 3, 4 and 5, so a limit of 2 leaves one over and `next` is 4.
  const auto first = get("/api/sync/deletions?since=0&limit=2");
  ASSERT_EQ(first["records"].size(), 2u);
  EXPECT_EQ(first["records"][0],
            (json{{"entity", "task"}, {"id", "t1"}, {"deletedAt", kAt}, {"seq", 3}}));
  // Taken from the row's deleted_at, not from the change's own time of 10:00.
  EXPECT_EQ(first["records"][1]["deletedAt"], "2026-03-29T09:00:00.000Z");
  EXPECT_EQ(first["next"], 4);
  const auto last = get("/api/sync/deletions?since=4&limit=2");
  ASSERT_EQ(last["records"].size(), 1u);
  EXPECT_EQ(last["records"][0]["id"], "t2:g1");
  EXPECT_TRUE(last["next"].is_null());
}

TEST(SyncCompactCommand, RefusesABadCommandLineWithStatus2) {
  // A writable array, because mkdtemp overwrites the X characters in place.
  char pattern[] = "/tmp/nivora-compact-XXXXXX";
  const std::string dir = ::mkdtemp(pattern);
  // In turn: no directory, no keep count, a negative count, a word for a count, and a flag without
  // a value.
  for (const std::string& args :
       std::vector<std::string>{"--keep 1", "--data " + dir, "--data " + dir + " --keep -1",
                                "--data " + dir + " --keep many", "--data " + dir + " --keep"}) {
    SCOPED_TRACE(args);
    const int status =
        std::system((std::string(NIVORA_SERVER_BIN) + " compact " + args + " 2>/dev/null").c_str());
    // std::system returns a wait status; the exit code has to be taken out of it.
    EXPECT_EQ(WEXITSTATUS(status), 2);
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(dir) / "server.db"));
  std::filesystem::remove_all(dir);
}

TEST(SyncChannels, EachAccountSyncsItsOwnChannelAndNeedsItsToken) {
  const SeedAccount ada{"ada@example.com", "ada-password", std::nullopt, {}};
  const SeedAccount bob{"bob@example.com", "bob-password", std::nullopt, {}};
  EmbeddedServer server({ada, bob});
  const auto ada_token = sign_in(server, ada.email, ada.password).access;
  const auto bob_token = sign_in(server, bob.email, bob.password).access;
  const auto send = [&](const std::string& token, const std::string& id) {
    return request("POST", server.url() + "/api/sync/push?proto=2",
                   json{{"changes", {put("task", id, kAt)}}}.dump(), "application/json",
                   token.empty() ? "" : "Authorization: Bearer " + token);
  };
  ASSERT_EQ(send(ada_token, "ada-task").status, 200);
  ASSERT_EQ(send(bob_token, "bob-task").status, 200);
  for (const auto& [token, id] :
       {std::pair{ada_token, "ada-task"}, std::pair{bob_token, "bob-task"}}) {
    SCOPED_TRACE(id);
    const auto page = call(server, "GET", "/api/sync/pull?since=0&proto=2", token).json();
    ASSERT_EQ(page["changes"].size(), 1u);
    EXPECT_EQ(page["changes"][0]["id"], id);
    // Both channels report 1, so one account's push does not advance the other's seq.
    EXPECT_EQ(page["seq"], 1);
  }
  const auto anonymous = send("", "stray");
  EXPECT_EQ(anonymous.status, 401);
  EXPECT_EQ(anonymous.json()["error"], "invalid_token");
  // These paths leave out "proto", which is allowed, so the 401 comes from the missing token.
  for (const char* path : {"/api/sync/pull?since=0", "/api/sync/deletions", "/api/sync/count"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(request("GET", server.url() + path).status, 401);
  }

  // A deleted account leaves none of its synced rows behind.
  const auto deleted = call(server, "POST", "/api/account/delete", ada_token,
                            json{{"confirm", ada.email}, {"password", ada.password}}.dump());
  ASSERT_EQ(deleted.status, 200) << deleted.body;
  sqlite3* db = nullptr;
  // Reads the file directly, as the deleted account can no longer pull to show what is left.
  ASSERT_EQ(
      sqlite3_open_v2((server.dir() / "server.db").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
      SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  // Joins the ids of every channel into one text, so a leftover row of either account would change
  // it.
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT group_concat(id) FROM sync_log", -1, &rows, nullptr),
            SQLITE_OK);
  ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW);
  // Compared before sqlite3_finalize, which frees the text this pointer refers to.
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)), "bob-task");
  sqlite3_finalize(rows);
  sqlite3_close(db);
}

}  // namespace
}  // namespace server::testing
