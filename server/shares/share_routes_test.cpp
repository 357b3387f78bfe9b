// The share API over real HTTP against the embedded server and a real
// database file: who may call what by role, invitations and codes, and the
// share's sync channel with its "read_only" and "share_ended" answers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server/auth/account_client_for_tests.hpp"

namespace server::testing {
namespace {

using nlohmann::json;

// Drives the share API through HTTP calls as five seeded accounts, each with a fixed part: the
// owner creates shares, the editor and viewer join them, the leaver joins and goes, and the
// stranger stays outside. Tests build their state through the same routes they check, mostly with
// the fixture's helpers. ok() is for steps that must succeed, send() for answers whose status or
// error is the point. The tokens are taken once per test, before any share exists, so later role
// changes act on tokens already issued.
const SeedAccount kOwner{"owen@example.com", "owen-password", std::nullopt, {}};
const SeedAccount kEditor{"eda@example.com", "eda-password", std::nullopt, {}};
const SeedAccount kViewer{"vic@example.com", "vic-password", std::nullopt, {}};
const SeedAccount kStranger{"sam@example.com", "sam-password", std::nullopt, {}};
const SeedAccount kLeaver{"lee@example.com", "lee-password", std::nullopt, {}};

// One change of a push: a whole task under its id. The row's own "updated_at" and the change's
// "updatedAt" carry the same time.
json put(const std::string& id, const std::string& title) {
  return {{"entity", "task"},
          {"id", id},
          {"op", "put"},
          {"data", {{"id", id}, {"title", title}, {"updated_at", "2026-03-29T10:00:00.000Z"}}},
          {"updatedAt", "2026-03-29T10:00:00.000Z"},
          {"origin", "dev-a"}};
}

// Kept as text because call() takes the body as a string, unlike send(), which takes JSON.
const std::string kPushBody = json{{"changes", {put("t1", "Milk")}}}.dump();

// Google Test builds a new fixture for each test, so every test starts its own server and signs in
// again.
class ShareRoutes : public ::testing::Test {
 protected:
  EmbeddedServer server{{kOwner, kEditor, kViewer, kStranger, kLeaver}};
  // Members are initialised in the order they are declared, and token() calls the server, so the
  // server must stay above the tokens.
  std::string owner = token(kOwner);
  std::string editor = token(kEditor);
  std::string viewer = token(kViewer);
  std::string stranger = token(kStranger);
  std::string leaver = token(kLeaver);

  std::string token(const SeedAccount& seed) {
    return sign_in(server, seed.email, seed.password).access;
  }
  // A null body sends an empty one. To send an empty JSON object, as for an invite with default
  // settings, pass json::object(), which goes out as "{}".
  Answer send(const std::string& method, const std::string& path, const std::string& access,
              const json& body = nullptr) {
    return call(server, method, path, access, body.is_null() ? "" : body.dump());
  }
  // The checks are EXPECTs, so a failed step is reported with its path and answer but the test
  // runs on; the returned JSON may then be an error body.
  json ok(const std::string& method, const std::string& path, const std::string& access,
          const json& body = nullptr) {
    const auto answer = send(method, path, access, body);
    EXPECT_GE(answer.status, 200) << method << " " << path << " " << answer.body;
    EXPECT_LT(answer.status, 300) << method << " " << path << " " << answer.body;
    return answer.json();
  }
  // Falls back to an empty string when the answer has no id, which would leave a path built from
  // it without its last segment.
  std::string user_id(const std::string& access) {
    return ok("GET", "/api/auth/me", access).value("id", "");
  }
  // The share always belongs to the owner account. Creating it again with the same entity id
  // answers the existing share, so a test that wants a second one must pass another id.
  std::string share(const std::string& entity_id = "list-1") {
    return ok("POST", "/api/shares", owner,
              {{"entity", "list"}, {"entityId", entity_id}, {"title", "Groceries"}})
        .value("id", "");
  }
  // Joins `access` to the share with a fresh code of `role`.
  void join(const std::string& id, const std::string& access, const std::string& role) {
    // Only the owner may make codes, so the share has to come from share(). A new code for each
    // join keeps one member's use from counting against another's.
    const auto code = ok("POST", "/api/shares/" + id + "/invites", owner, {{"role", role}});
    ok("POST", "/api/shares/join", access, {{"code", code["code"]}});
  }
  // A share with an editor, a viewer, and a member who has left.
  std::string populated() {
    const auto id = share();
    join(id, editor, "editor");
    join(id, viewer, "viewer");
    join(id, leaver, "editor");
    // The leaver signs this removal with their own token: a member may remove themself, while
    // removing others is up to the owner.
    ok("DELETE", "/api/shares/" + id + "/members/" + user_id(leaver), leaver);
    return id;
  }
};

// The ids and codes in these paths are made up. That is enough, because the token is judged before
// anything is looked up; a route that searched first would answer 404 instead of 401.
TEST_F(ShareRoutes, EveryRouteNeedsATokenBeforeItReadsTheBody) {
  const std::vector<std::pair<const char*, const char*>> routes = {
      {"GET", "/api/shares"},
      {"POST", "/api/shares"},
      {"DELETE", "/api/shares/shr_1"},
      {"GET", "/api/shares/shr_1/members"},
      {"POST", "/api/shares/shr_1/members"},
      {"POST", "/api/shares/shr_1/accept"},
      {"GET", "/api/shares/shr_1/invites"},
      {"POST", "/api/shares/shr_1/invites"},
      {"DELETE", "/api/shares/shr_1/invites/ABCD2345"},
      {"POST", "/api/shares/join"},
      {"PATCH", "/api/shares/shr_1/members/usr_1"},
      {"DELETE", "/api/shares/shr_1/members/usr_1"},
      {"GET", "/api/shares/invitations"},
      {"POST", "/api/shares/invites/ABCD2345/accept"},
      {"POST", "/api/shares/invites/ABCD2345/decline"},
      {"POST", "/api/shares/invites/ABCD2345/undecline"},
      {"POST", "/api/shares/shr_1/sync/push?proto=2"},
      {"GET", "/api/shares/shr_1/sync/pull?since=0&proto=2"},
      {"GET", "/api/shares/shr_1/sync/deletions?since=0"},
  };
  for (const auto& [method, path] : routes) {
    SCOPED_TRACE(std::string(method) + " " + path);
    // Not JSON: a route that read the body first would answer 400.
    const auto answer = request(method, server.url() + path, "{not json", "application/json",
                                "Authorization: Bearer not-a-token");
    EXPECT_EQ(answer.status, 401);
    EXPECT_EQ(answer.json()["error"], "invalid_token");
  }
}

// Each role against each route of a share: the owner manages, members read,
// viewers never write, and someone who left or never joined gets 403 on the
// share's own routes (the app reads it as "removed") and "share_ended" on its
// channel.
TEST_F(ShareRoutes, RolesDecideWhatEachRouteAnswers) {
  const auto id = populated();
  const auto base = "/api/shares/" + id;
  const auto viewer_id = user_id(viewer);
  struct Case {
    const char* route;
    std::string method;
    std::string path;
    json body;
    long owner, editor, viewer, left, stranger;
  };
  // The rows share one set of members, so no row may change what a later one expects. The role row
  // therefore sets the viewer to "viewer", the role they already have; making them an editor would
  // turn the 403 of the push row into 200. The invite row can name one address for all callers,
  // since only the owner's call gets through.
  const std::vector<Case> cases = {
      {"members", "GET", base + "/members", nullptr, 200, 200, 200, 403, 403},
      {"invites", "GET", base + "/invites", nullptr, 200, 403, 403, 403, 403},
      {"new code", "POST", base + "/invites", json::object(), 201, 403, 403, 403, 403},
      {"invite",
       "POST",
       base + "/members",
       {{"email", "new@example.com"}},
       201,
       403,
       403,
       403,
       403},
      {"role",
       "PATCH",
       base + "/members/" + viewer_id,
       {{"role", "viewer"}},
       200,
       403,
       403,
       403,
       403},
      {"push", "POST", base + "/sync/push?proto=2", nullptr, 200, 200, 403, 410, 410},
      {"pull", "GET", base + "/sync/pull?since=0&proto=2", nullptr, 200, 200, 200, 410, 410},
      {"deletions", "GET", base + "/sync/deletions?since=0", nullptr, 200, 200, 200, 410, 410},
  };
  for (const auto& c : cases) {
    const std::vector<std::pair<const char*, std::pair<std::string, long>>> callers = {
        {"owner", {owner, c.owner}},
        {"editor", {editor, c.editor}},
        {"viewer", {viewer, c.viewer}},
        {"left", {leaver, c.left}},
        {"stranger", {stranger, c.stranger}}};
    for (const auto& [who, expected] : callers) {
      SCOPED_TRACE(std::string(c.route) + " as " + who);
      // The push row's body is null in the table because its text is already made in kPushBody.
      // Wrapping the literal in std::string compares the characters; two const char pointers would
      // be compared by address.
      const auto answer = c.route == std::string("push")
                              ? call(server, c.method, c.path, expected.first, kPushBody)
                              : send(c.method, c.path, expected.first, c.body);
      EXPECT_EQ(answer.status, expected.second) << answer.body;
      // Two refusals on the channel mean different things: 410 for someone with no access to the
      // share, 403 "read_only" for a viewer, who may still pull.
      if (expected.second == 410) {
        EXPECT_EQ(answer.json()["error"], "share_ended");
      }
      if (c.route == std::string("push") && expected.second == 403) {
        EXPECT_EQ(answer.json()["error"], "read_only");
      }
    }
  }
}

// The editor pushes and the owner pulls, so the row must have crossed from one account to the
// other through the share.
TEST_F(ShareRoutes, EditsFlowThroughTheShareChannelOnly) {
  const auto id = share();
  join(id, editor, "editor");
  const auto pushed =
      call(server, "POST", "/api/shares/" + id + "/sync/push?proto=2", editor, kPushBody);
  ASSERT_EQ(pushed.status, 200) << pushed.body;
  // Asking from 0 reads the channel from its beginning.
  const auto page = ok("GET", "/api/shares/" + id + "/sync/pull?since=0&proto=2", owner);
  // An ASSERT, since the next line indexes the first change.
  ASSERT_EQ(page["changes"].size(), 1u);
  EXPECT_EQ(page["changes"][0]["data"]["title"], "Milk");
  // The owner's personal channel never sees the share's rows.
  EXPECT_TRUE(ok("GET", "/api/sync/pull?since=0&proto=2", owner)["changes"].empty());
}

// A stopped share answers its former owner and its former members alike. The members route gives
// 404 here, not the 403 of a share that lives on without the caller, while the channel says
// "share_ended" in both cases.
TEST_F(ShareRoutes, StoppingEndsTheShareForEveryMember) {
  const auto id = share();
  join(id, editor, "editor");
  ok("DELETE", "/api/shares/" + id, owner);
  for (const auto& access : {owner, editor}) {
    EXPECT_EQ(send("GET", "/api/shares/" + id + "/members", access).status, 404);
    const auto channel = send("GET", "/api/shares/" + id + "/sync/pull?since=0&proto=2", access);
    EXPECT_EQ(channel.status, 410);
    EXPECT_EQ(channel.json()["error"], "share_ended");
    EXPECT_TRUE(ok("GET", "/api/shares", access).empty());
  }
}

// The owner removes the editor, and the share itself goes on: the editor gets 403, and the owner
// still reads a member list that now holds the owner alone.
TEST_F(ShareRoutes, AMemberWhoLosesAccessReadsAsRemoved) {
  const auto id = share();
  join(id, editor, "editor");
  ok("DELETE", "/api/shares/" + id + "/members/" + user_id(editor), owner);
  EXPECT_EQ(send("GET", "/api/shares/" + id + "/members", editor).status, 403);
  EXPECT_EQ(send("GET", "/api/shares/" + id + "/sync/pull?since=0", editor).json()["error"],
            "share_ended");
  const auto members = ok("GET", "/api/shares/" + id + "/members", owner);
  ASSERT_EQ(members.size(), 1u);
  EXPECT_EQ(members[0]["role"], "owner");
}

// The owner's row is protected even from the owner, who gets 409. The editor aiming at the same
// row gets 403, so the caller's right to remove others is settled before the target is considered.
TEST_F(ShareRoutes, TheOwnerCannotBeRemovedOrDemoted) {
  const auto id = share();
  join(id, editor, "editor");
  const auto owner_id = user_id(owner);
  EXPECT_EQ(send("DELETE", "/api/shares/" + id + "/members/" + owner_id, owner).status, 409);
  EXPECT_EQ(send("PATCH", "/api/shares/" + id + "/members/" + owner_id, owner, {{"role", "viewer"}})
                .json()["error"],
            "cannot_modify_owner");
  // Another member may only remove themself.
  EXPECT_EQ(send("DELETE", "/api/shares/" + id + "/members/" + owner_id, editor).status, 403);
}

// The editor's token dates from before the demotion and is used again after it. The role must
// therefore be looked up on each call, not carried in the token.
TEST_F(ShareRoutes, ADemotedEditorCanNoLongerPush) {
  const auto id = share();
  join(id, editor, "editor");
  ok("PATCH", "/api/shares/" + id + "/members/" + user_id(editor), owner, {{"role", "viewer"}});
  const auto pushed =
      call(server, "POST", "/api/shares/" + id + "/sync/push?proto=2", editor, kPushBody);
  EXPECT_EQ(pushed.status, 403);
  EXPECT_EQ(pushed.json()["error"], "read_only");
  EXPECT_EQ(ok("GET", "/api/shares", editor)[0]["role"], "viewer");
}

// One invitation goes through its whole life under a single code: sent, declined, taken back,
// accepted. Declining hides it from the addressee's list but must not destroy it, or the undecline
// would have nothing to restore.
TEST_F(ShareRoutes, AnEmailInvitationIsDeclinedTakenBackAndAccepted) {
  const auto id = share();
  const auto pending = ok("POST", "/api/shares/" + id + "/members", owner,
                          {{"email", "  EDA@example.com "}, {"role", "viewer"}});
  EXPECT_EQ(pending["kind"], "pending");
  EXPECT_EQ(pending["accountExists"], true);
  // Another letter case is the same address.
  EXPECT_EQ(send("POST", "/api/shares/" + id + "/members", owner, {{"email", "eda@EXAMPLE.com"}})
                .json()["error"],
            "already_invited");
  const std::string code = pending["code"];
  // An account the invitation isn't addressed to gets 404, even with the right code in hand.
  EXPECT_EQ(send("POST", "/api/shares/invites/" + code + "/accept", stranger).status, 404);
  auto invitations = ok("GET", "/api/shares/invitations", editor);
  ASSERT_EQ(invitations.size(), 1u);
  EXPECT_EQ(invitations[0]["title"], "Groceries");
  EXPECT_EQ(invitations[0]["inviter"]["email"], kOwner.email);
  ok("POST", "/api/shares/invites/" + code + "/decline", editor);
  EXPECT_TRUE(ok("GET", "/api/shares/invitations", editor).empty());
  ok("POST", "/api/shares/invites/" + code + "/undecline", editor);
  EXPECT_EQ(ok("GET", "/api/shares/invitations", editor).size(), 1u);
  const auto joined = ok("POST", "/api/shares/invites/" + code + "/accept", editor);
  EXPECT_EQ(joined["role"], "viewer");
  EXPECT_TRUE(ok("GET", "/api/shares/invitations", editor).empty());
  // Once accepted, the same address is refused for another reason: no longer "already_invited" but
  // "already_member".
  EXPECT_EQ(send("POST", "/api/shares/" + id + "/members", owner, {{"email", kEditor.email}})
                .json()["error"],
            "already_member");
  const auto listing = ok("GET", "/api/shares", owner);
  // The owner counts as a member: owner and editor make 2.
  EXPECT_EQ(listing[0]["memberCount"], 2);
}

// The addressee can accept with the share's id alone, without the code. The same call gives three
// answers as the state changes: "not_invited" before the invitation, the share on acceptance,
// "already_member" after it.
TEST_F(ShareRoutes, AnInvitationIsAcceptedBySharedId) {
  const auto id = share();
  EXPECT_EQ(send("POST", "/api/shares/" + id + "/accept", editor).json()["error"], "not_invited");
  ok("POST", "/api/shares/" + id + "/members", owner, {{"email", kEditor.email}});
  EXPECT_EQ(ok("POST", "/api/shares/" + id + "/accept", editor)["id"], id);
  EXPECT_EQ(send("POST", "/api/shares/" + id + "/accept", editor).json()["error"],
            "already_member");
}

// What a typed code may look like, and what makes a code unusable.
TEST_F(ShareRoutes, JoiningByCodeTakesTypedFormsAndRefusesSpentOnes) {
  const auto id = share();
  const auto base = "/api/shares/" + id + "/invites";
  // One use is allowed, so the editor's join below spends this code for the later cases.
  const auto once = ok("POST", base, owner, {{"role", "viewer"}, {"maxUses", 1}});
  EXPECT_EQ(once["uses"], 0);
  std::string typed = once["code"];
  // tolower is undefined for negative values other than EOF, and plain char may be signed, hence
  // the cast to unsigned char first.
  for (auto& c : typed) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  // A code such as "ABCD2345" is sent as "  abcd-2345 ": lower case, a dash in the middle and
  // spaces around it.
  typed = "  " + typed.substr(0, 4) + "-" + typed.substr(4) + " ";
  const auto joined = ok("POST", "/api/shares/join", editor, {{"code", typed}});
  EXPECT_EQ(joined["title"], "Groceries");
  EXPECT_EQ(joined["role"], "viewer");
  // A spent code stays in the owner's list with its use counted; it is the only one so far, so it
  // sits at index 0.
  EXPECT_EQ(ok("GET", base, owner)[0]["uses"], 1);

  // The expiry is set from the server's own clock, which the test moves by hand: 60 seconds ahead
  // now, then passed by one second when the clock advances 61.
  const auto expiring =
      ok("POST", base, owner, {{"expiresAt", iso_of(server.clock().now_ms() + 60'000)}})["code"];
  const auto revoked = ok("POST", base, owner, json::object())["code"];
  // Addressed to the leaver account, which hasn't joined this share; only that account can use the
  // code.
  const auto addressed = ok("POST", base, owner, {{"email", kLeaver.email}})["code"];
  ok("DELETE", base + "/" + revoked.get<std::string>(), owner);
  server.clock().advance_ms(61'000);
  // Access is a reference to one of the fixture's tokens, which outlive the table.
  struct Case {
    const char* label;
    json code;
    const std::string& access;
    long status;
    const char* error;
  };
  // Five refusals of one caller stay under the lock that follows them.
  const std::vector<Case> cases = {
      {"not text", 12345678, stranger, 400, "invalid_request"},
      {"used up", once["code"], stranger, 409, "code_exhausted"},
      {"already in, code used up", once["code"], editor, 409, "already_member"},
      {"expired", expiring, stranger, 404, "not_found"},
      {"revoked", revoked, stranger, 404, "not_found"},
      {"for someone else", addressed, stranger, 403, "invite_email_mismatch"},
      {"not a code", "hello", stranger, 404, "not_found"},
  };
  // The spent code is tried by two callers. The stranger hears "code_exhausted", but the editor,
  // who is already in, hears "already_member", so membership is checked before the uses are.
  // Expired and revoked codes answer 404 just like text that was never a code.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const auto answer = send("POST", "/api/shares/join", c.access, {{"code", c.code}});
    EXPECT_EQ(answer.status, c.status) << answer.body;
    EXPECT_EQ(answer.json()["error"], c.error);
  }
  // The stranger's failed try must not have spent the addressed code, for its addressee still gets
  // in with it.
  const auto own = ok("POST", "/api/shares/join", leaver, {{"code", addressed}});
  EXPECT_EQ(own["id"], id);
  EXPECT_EQ(send("POST", "/api/shares/join", leaver, {{"code", addressed}}).json()["error"],
            "already_member");
}

// The loop ends at the first 429, and 50 tries are the most it makes, so the test doesn't depend
// on the exact limit.
TEST_F(ShareRoutes, RepeatedWrongCodesAreThrottled) {
  long status = 0;
  for (int i = 0; i < 50 && status != 429; ++i)
    status = send("POST", "/api/shares/join", stranger, {{"code", "ZZZZZZZZ"}}).status;
  EXPECT_EQ(status, 429);
  const auto id = share();
  const auto code = ok("POST", "/api/shares/" + id + "/invites", owner, json::object())["code"];
  // This code is valid, yet the answer is still 429: a locked caller is refused whatever code they
  // bring. "retry_after" must then be above zero.
  const auto locked = send("POST", "/api/shares/join", stranger, {{"code", code}});
  EXPECT_EQ(locked.status, 429);
  EXPECT_GT(locked.json()["retry_after"], 0);
}

TEST_F(ShareRoutes, CreatingTwiceAnswersTheSameShare) {
  const auto first = share("list-9");
  // send() instead of share(), because the exact status matters: a repeat answers 200 with the
  // first share's id, and the list still holds one share.
  const auto again = send("POST", "/api/shares", owner,
                          {{"entity", "list"}, {"entityId", "list-9"}, {"title", "Groceries"}});
  EXPECT_EQ(again.status, 200);
  EXPECT_EQ(again.json()["id"], first);
  EXPECT_EQ(ok("GET", "/api/shares", owner).size(), 1u);
}

// Each row gives a label, a body, and the status and error expected for it. Apart from the fault
// it is named for, a body is kept plain, so that the refusal points at one rule.
TEST_F(ShareRoutes, RefusesBadBodies) {
  const auto id = share();
  expect_refusals(
      server, "POST", "/api/shares", owner,
      {{"unknown kind",
        {{"entity", "task"}, {"entityId", "t"}, {"title", ""}},
        400,
        "invalid_request"},
       {"empty id", {{"entity", "list"}, {"entityId", ""}, {"title", ""}}, 400, "invalid_request"},
       {"id too long",
        {{"entity", "list"}, {"entityId", std::string(129, 'a')}, {"title", ""}},
        400,
        "invalid_request"},
       {"control in title",
        {{"entity", "list"}, {"entityId", "l"}, {"title", "a\nb"}},
        400,
        "invalid_request"},
       {"no title", {{"entity", "project"}, {"entityId", "p"}}, 400, "invalid_request"}});
  expect_refusals(
      server, "POST", "/api/shares/" + id + "/members", owner,
      {{"not an address", {{"email", "eda"}}, 400, "invalid_email"},
       {"owner role", {{"email", "x@example.com"}, {"role", "owner"}}, 400, "invalid_role"}});
  expect_refusals(
      server, "POST", "/api/shares/" + id + "/invites", owner,
      {{"zero uses", {{"maxUses", 0}}, 400, "invalid_request"},
       {"fractional uses", {{"maxUses", 1.5}}, 400, "invalid_request"},
       {"past expiry", {{"expiresAt", "2020-01-01T00:00:00.000Z"}}, 400, "invalid_request"},
       {"expiry without zone", {{"expiresAt", "2099-01-01T00:00:00"}}, 400, "invalid_request"},
       {"bad address", {{"email", "nobody"}}, 400, "invalid_email"}});
  // The target is the owner, who can't be changed anyway. Getting "invalid_role" and not
  // "cannot_modify_owner" shows that the body is checked before the target.
  expect_refusals(server, "PATCH", "/api/shares/" + id + "/members/" + user_id(owner), owner,
                  {{"no role", json::object(), 400, "invalid_role"}});
  // A path segment that is no id names nothing.
  EXPECT_EQ(send("GET", "/api/shares/shr%27x/members", owner).status, 404);
  // The path lies under "/api/shares/" but fits no row of the route table, so it is 404.
  EXPECT_EQ(send("GET", "/api/shares/" + id + "/members/extra/part", owner).status, 404);
  // PUT has no entry at all for these paths, which makes it 405, not 404.
  EXPECT_EQ(send("PUT", "/api/shares/" + id + "/members", owner).status, 405);
}

TEST_F(ShareRoutes, AnOversizedBodyIsRefusedOutsideThePush) {
  const auto id = share();
  // The padding alone is 70 * 1024 = 71,680 bytes. The address is a valid one, so only the size
  // can explain the refusal.
  const json big = {{"email", "x@example.com"}, {"pad", std::string(70 * 1024, 'a')}};
  const auto answer = send("POST", "/api/shares/" + id + "/members", owner, big);
  EXPECT_EQ(answer.status, 413);
  EXPECT_EQ(answer.json()["error"], "body_too_large");
}

// Deleting an account takes its shares, their channels and its memberships.
TEST_F(ShareRoutes, AnOwnersDeletedAccountEndsItsShares) {
  const auto id = share();
  join(id, editor, "editor");
  // The channel is given a row first, so the deletion has share data to take along, not just an
  // empty share. ASSERT stops the test if that setup fails.
  ASSERT_EQ(
      call(server, "POST", "/api/shares/" + id + "/sync/push?proto=2", editor, kPushBody).status,
      200);
  // Deleting an account takes both its address as confirmation and its password.
  ok("POST", "/api/account/delete", owner,
     {{"confirm", kOwner.email}, {"password", kOwner.password}});
  EXPECT_TRUE(ok("GET", "/api/shares", editor).empty());
  // The same 404 as for a share its owner stopped, though the editor never left.
  EXPECT_EQ(send("GET", "/api/shares/" + id + "/members", editor).status, 404);
  EXPECT_EQ(send("GET", "/api/shares/" + id + "/sync/pull?since=0", editor).json()["error"],
            "share_ended");
}

}  // namespace
}  // namespace server::testing
