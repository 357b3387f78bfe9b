/*
 * Drives the menu lifecycle against a fake that writes each window action to a list in order, so
 * the tests can compare whole sequences, not just end states. `take()` returns that list and
 * empties it, so a comparison covers only what happened since the last call. Postponed tasks wait
 * in a queue until `next_turn()` runs them. `open_shown` brings a request through `open` and the
 * first `ready` and drops the actions this caused, giving a test a clean start with a visible
 * menu.
 */
#include "host/windows/popup_surface.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using json = nlohmann::json;
using windows::PopupEvent;
using windows::PopupSelection;
using windows::PopupSurfaceRequest;

// Windows as a set of labels; every action is written down in order.
class FakeWindows final : public windows::PopupWindows {
 public:
  // The surface is not among the labels at first; `build_surface` adds it. Erasing a label stands
  // for that window being gone.
  std::set<std::string> open = {"main", "task-1"};
  // Answers `surface_visible`, so "hide" is written only for a menu that was shown.
  bool visible = false;
  // The one failure this fake can be told to produce; its other actions succeed.
  bool place_fails = false;
  std::vector<std::string> log_lines;
  std::vector<std::string> did;
  std::vector<std::function<void()>> queued;

  bool exists(const std::string& label) override { return open.count(label) > 0; }
  // Succeeds in either case but writes "build" only when the label is new, so the word in a list
  // proves that the window was missing.
  windows::PopupDone build_surface() override {
    if (!open.count("popup-surface")) did.push_back("build");
    open.insert("popup-surface");
    return {};
  }
  std::optional<windows::geometry::Rect> surface_rect(const std::string&,
                                                      const PopupSurfaceRequest& r) override {
    // Passes the request's size through, so the written number tells which size was used: 200 from
    // opening, 180 from a `ready`.
    return windows::geometry::Rect{0, 0, r.width, r.height};
  }
  common::Result<void, std::string> place_surface(const windows::geometry::Rect& r) override {
    // Returns before writing, so a failed placing leaves no "place" in the list.
    if (place_fails) return common::err(std::string("no place"));
    did.push_back("place " + std::to_string(static_cast<int>(r.width)));
    return {};
  }
  common::Result<bool, host::CmdError> surface_visible() override { return visible; }
  windows::PopupDone show_surface() override {
    visible = true;
    did.push_back("show");
    return {};
  }
  windows::PopupDone hide_surface() override {
    visible = false;
    did.push_back("hide");
    return {};
  }
  windows::PopupDone focus_surface() override {
    did.push_back("focus surface");
    return {};
  }
  void focus_window(const std::string& label) override { did.push_back("focus " + label); }
  windows::PopupDone emit(const std::string& label, const std::string& event,
                          const json& payload) override {
    // `json` dumps its keys in alphabetical order, which is why the expected strings have `reason`
    // before `requestId` although the code builds them the other way round.
    did.push_back(label + " " + event + " " + payload.dump());
    return {};
  }
  void later(std::function<void()> task) override { queued.push_back(std::move(task)); }
  void log(const std::string& line) override { log_lines.push_back(line); }

  // The queue is emptied before the tasks run, so one that queues another leaves it for the next
  // turn.
  void next_turn() {
    auto tasks = std::move(queued);
    queued.clear();
    for (auto& t : tasks) t();
  }
  std::vector<std::string> take() { return std::exchange(did, {}); }
};

// Row 0 can be selected, row 1 is a separator and index 2 is past the end; the selection cases
// count on this. The id must equal the request's, or `open` refuses it.
json menu(const std::string& id) {
  return {{"requestId", id}, {"locale", "en"}, {"dir", "ltr"}, {"theme", "simple"}, {"mode", "light"},
          {"entries", json::array({{{"kind", "item"}, {"label", "Open"}}, {{"kind", "separator"}}})}};
}

PopupSurfaceRequest req(const std::string& id, const std::string& owner = "main") {
  PopupSurfaceRequest r;
  r.request_id = id;
  r.owner = owner;
  r.anchor = {1, 2, 3, 4};
  r.width = 200;
  r.height = 80;
  r.payload = menu(id);
  return r;
}

struct PopupLifecycle : ::testing::Test {
  FakeWindows fake;
  // Declared after `fake` because it keeps a reference to it: members are built in order and
  // destroyed in reverse.
  windows::PopupSurface surface{fake};

  // A failed ASSERT here leaves only this helper, and the calling test goes on.
  void open_shown(const std::string& id, const std::string& owner = "main") {
    ASSERT_TRUE(surface.open(owner, req(id, owner)).value());
    ASSERT_TRUE(surface.ready("popup-surface", id, 180, 60));
    fake.take();
  }
};

TEST_F(PopupLifecycle, OpenRefusesOtherOwnersAndBadGeometryWithoutChange) {
  open_shown("a");
  auto other = surface.open("main", req("b", "task-1"));
  ASSERT_FALSE(other);
  EXPECT_EQ(other.error(), (host::CmdError{"invalidArgument", "popup_surface_open: the request owner is not the calling window"}));
  auto bad = req("b");
  bad.width = 0;
  EXPECT_EQ(surface.open("main", bad).error().message, "popup_surface_open: invalid geometry");
  // Both refusals come before any window call or change of slot, so the menu "a" gets no notice of
  // being displaced.
  EXPECT_TRUE(fake.take().empty());
  EXPECT_TRUE(surface.is_owner("main"));
}

TEST_F(PopupLifecycle, OpenBuildsPlacesAndTellsTheSurfaceWhichStaysHidden) {
  ASSERT_TRUE(surface.open("main", req("a")).value());
  // The place uses the requested width, as nothing has been rendered yet, and neither "show" nor
  // "focus surface" appears.
  EXPECT_EQ(fake.take(), (std::vector<std::string>{"build", "place 200", R"(popup-surface popup:surface-update {"requestId":"a"})"}));
  EXPECT_FALSE(fake.visible);
  EXPECT_EQ(surface.payload("popup-surface").value()["requestId"], "a");
  // Even the owner may not read the payload back; only the surface's label may.
  EXPECT_EQ(surface.payload("main").error(), (host::CmdError{"permission_blocked", "popup: renderer caller required"}));
}

TEST_F(PopupLifecycle, FirstReadyShowsAndFocusesLaterOnesOnlyMove) {
  ASSERT_TRUE(surface.open("main", req("a")).value());
  fake.take();
  ASSERT_TRUE(surface.ready("popup-surface", "a", 180, 60));
  // The rendered width, 180, replaces the requested 200, and the window is placed before it is
  // shown.
  EXPECT_EQ(fake.take(), (std::vector<std::string>{"place 180", "show", "focus surface", R"(main popup:surface-ready {"requestId":"a"})"}));
  ASSERT_TRUE(surface.ready("popup-surface", "a", 190, 60));
  EXPECT_EQ(fake.take(), (std::vector<std::string>{"place 190", R"(main popup:surface-ready {"requestId":"a"})"}));
  // An old or empty id is answered with success and does nothing, so a late message from the
  // surface is not an error.
  ASSERT_TRUE(surface.ready("popup-surface", "stale", 190, 60));
  ASSERT_TRUE(surface.ready("popup-surface", "", 190, 60));
  EXPECT_TRUE(fake.take().empty());
}

TEST_F(PopupLifecycle, AnotherOwnerDisplacesAShownMenuAndTheSurfaceStaysUp) {
  open_shown("a");
  ASSERT_TRUE(surface.open("task-1", req("b", "task-1")).value());
  // The old owner is told before the window moves. There is no "hide" in between, so the window
  // stays visible while "b" waits for its `ready`.
  EXPECT_EQ(fake.take(), (std::vector<std::string>{R"(main popup:surface-closed {"reason":"dispose","requestId":"a"})", "place 200",
                                                   R"(popup-surface popup:surface-update {"requestId":"b"})"}));
  EXPECT_TRUE(fake.visible);
  EXPECT_TRUE(surface.is_owner("task-1"));
  // The same id again replaces without a notice, and its next ready counts as first.
  ASSERT_TRUE(surface.open("task-1", req("b", "task-1")).value());
  fake.take();
  ASSERT_TRUE(surface.ready("popup-surface", "b", 100, 50));
  // Element 0 is "place 100". "show" follows although the window is still visible, because opening
  // again set the request back to not shown.
  EXPECT_EQ(fake.take()[1], "show");
}

TEST_F(PopupLifecycle, ReadyFailuresEndTheRequestWithError) {
  ASSERT_TRUE(surface.open("main", req("a")).value());
  fake.take();
  // Fails on the width of 0. The list below has no "hide", since the menu was never shown, and no
  // "focus main", since "error" does not give focus back.
  auto r = surface.ready("popup-surface", "a", 0, 60);
  EXPECT_EQ(r.error(), (host::CmdError{"invalidArgument", "popup: invalid rendered size"}));
  const auto closed = R"({"reason":"error","requestId":"a","selection":null})";
  EXPECT_EQ(fake.take(), (std::vector<std::string>{std::string("popup-surface popup:surface-closed ") + closed,
                                                   std::string("main popup:surface-closed ") + closed}));
  ASSERT_TRUE(surface.open("main", req("b")).value());
  // The owner disappears between `open` and `ready`. The request must still end, or the slot would
  // stay taken for a window that no longer exists.
  fake.open.erase("main");
  EXPECT_EQ(surface.ready("popup-surface", "b", 10, 10).error().message, "popup: owner disposed");
  EXPECT_FALSE(surface.is_owner("main"));
  EXPECT_EQ(surface.ready("main", "b", 10, 10).error().code, "permission_blocked");
}

TEST_F(PopupLifecycle, ClosesByReasonAndSelection) {
  // "focus main" appears for escape and select but not for dispose, and the unknown reason "later"
  // ends as dispose. A stranger gets success with no effects, while a bad selection gets an error
  // and leaves the menu open.
  struct Case {
    const char* name;
    const char* caller;
    std::optional<std::string> reason;
    std::optional<PopupSelection> selection;
    std::string error;                 // empty: accepted
    std::vector<std::string> effects;  // accepted closes only
  } cases[] = {
      {"owner without a reason", "main", std::nullopt, std::nullopt, "",
       {"hide", R"(popup-surface popup:surface-closed {"reason":"dispose","requestId":"a","selection":null})",
        R"(main popup:surface-closed {"reason":"dispose","requestId":"a","selection":null})"}},
      {"owner with escape", "main", "escape", std::nullopt, "",
       {"hide", "focus main", R"(popup-surface popup:surface-closed {"reason":"escape","requestId":"a","selection":null})",
        R"(main popup:surface-closed {"reason":"escape","requestId":"a","selection":null})"}},
      {"surface with later", "popup-surface", "later", std::nullopt, "",
       {"hide", R"(popup-surface popup:surface-closed {"reason":"dispose","requestId":"a","selection":null})",
        R"(main popup:surface-closed {"reason":"dispose","requestId":"a","selection":null})"}},
      {"surface selects a row", "popup-surface", "select", PopupSelection{0, "parent", std::nullopt}, "",
       {"hide", "focus main",
        R"(popup-surface popup:surface-closed {"reason":"select","requestId":"a","selection":{"index":0,"level":"parent"}})",
        R"(main popup:surface-closed {"reason":"select","requestId":"a","selection":{"index":0,"level":"parent"}})"}},
      {"owner selects", "main", "select", PopupSelection{0, "parent", std::nullopt}, "popup: invalid selection", {}},
      {"select without a selection", "popup-surface", "select", std::nullopt, "popup: invalid selection", {}},
      {"select past the end", "popup-surface", "select", PopupSelection{2, "parent", std::nullopt}, "popup: invalid selection", {}},
      {"select a separator", "popup-surface", "select", PopupSelection{1, "parent", std::nullopt}, "popup: invalid selection", {}},
      {"a stranger", "task-1", "escape", std::nullopt, "", {}},
  };
  for (const auto& c : cases) {
    open_shown("a");
    auto r = surface.close(c.caller, "a", c.reason, c.selection);
    if (c.error.empty()) {
      EXPECT_TRUE(r) << c.name;
    } else {
      ASSERT_FALSE(r) << c.name;
      EXPECT_EQ(r.error().message, c.error) << c.name;
      EXPECT_TRUE(surface.is_owner("main")) << c.name << ": the menu stays";
    }
    EXPECT_EQ(fake.take(), c.effects) << c.name;
    (void)surface.close("main", "a", std::nullopt, std::nullopt);
    // The close above ends a menu that a refused case or the stranger left open, and does nothing
    // after an accepted one. Its actions are dropped so the next case starts with an empty list.
    fake.take();
  }
  EXPECT_TRUE(surface.close("main", "", "escape", std::nullopt));
  EXPECT_TRUE(fake.take().empty());
}

TEST_F(PopupLifecycle, SurfaceFocusLossCountsOnlyAfterTheFirstReady) {
  ASSERT_TRUE(surface.open("main", req("a")).value());
  fake.take();
  // The menu is open but not yet shown, so this focus loss queues nothing.
  surface.surface_event(PopupEvent::focus_lost);
  EXPECT_TRUE(fake.queued.empty());
  ASSERT_TRUE(surface.ready("popup-surface", "a", 10, 10));
  fake.take();
  surface.surface_event(PopupEvent::focus_lost);
  EXPECT_TRUE(fake.take().empty()) << "not inside the event's own callback";
  fake.next_turn();
  const auto effects = fake.take();
  // The four are "hide", "focus main", the notice to the surface and the notice to the owner; the
  // last is the one searched for the reason.
  ASSERT_EQ(effects.size(), 4u);
  EXPECT_EQ(effects[1], "focus main");
  EXPECT_NE(effects[3].find(R"("reason":"blur")"), std::string::npos);
}

TEST_F(PopupLifecycle, SurfaceDestroyedWhilePendingEndsWithErrorALoopTurnLater) {
  ASSERT_TRUE(surface.open("main", req("a")).value());
  // Destruction is not held back until the first `ready` as a focus loss is, so a pending request
  // ends too.
  surface.surface_event(PopupEvent::destroyed);
  // With the label gone, the postponed dismissal skips hiding and goes on to the notices, the
  // owner's being last.
  fake.open.erase("popup-surface");
  // A newer request meanwhile is left alone by the stale dismissal.
  fake.take();
  fake.next_turn();
  EXPECT_NE(fake.take().back().find(R"("reason":"error")"), std::string::npos);
  ASSERT_TRUE(surface.open("main", req("b")).value());
  // "build" comes first because the label was erased; a surface that still existed would start
  // with "place 200".
  EXPECT_EQ(fake.take().front(), "build");
}

TEST_F(PopupLifecycle, OwnerCloseOrDestroyDisposesItsMenuOnly) {
  open_shown("a");
  // Neither event ends the menu: task-1 does not own it, and an owner's focus loss is not a reason
  // to close.
  surface.owner_event("task-1", PopupEvent::close_requested);
  surface.owner_event("main", PopupEvent::focus_lost);
  EXPECT_TRUE(surface.is_owner("main"));
  // Takes effect at once, with no `next_turn()`; only the surface's own events are postponed.
  surface.owner_event("main", PopupEvent::close_requested);
  EXPECT_FALSE(surface.is_owner("main"));
  EXPECT_EQ(fake.take().back(), R"(main popup:surface-closed {"reason":"dispose","requestId":"a","selection":null})");
}

TEST_F(PopupLifecycle, RendererErrorTellsTheOwnerOnly) {
  open_shown("a");
  EXPECT_EQ(surface.error("main", "a").error().code, "permission_blocked");
  ASSERT_TRUE(surface.error("popup-surface", "a"));
  // The surface gets no notice, as it reported the error itself, and the close has no `selection`
  // key, unlike one that goes through `settle`.
  EXPECT_EQ(fake.take(), (std::vector<std::string>{"hide", R"(main popup:surface-error {"requestId":"a"})",
                                                   R"(main popup:surface-closed {"reason":"error","requestId":"a"})"}));
  // The slot is already empty, so a repeated report succeeds without telling the owner twice.
  ASSERT_TRUE(surface.error("popup-surface", "a"));
  EXPECT_TRUE(fake.take().empty());
}

TEST_F(PopupLifecycle, APlacingFailureAnswersFalseAndEmptiesTheSlot) {
  fake.place_fails = true;
  // The answer is a value of false, not an error: the request was valid but its window could not
  // be placed. The reason reaches only the log, and the slot is freed for the next request.
  EXPECT_FALSE(surface.open("main", req("a")).value());
  EXPECT_FALSE(surface.is_owner("main"));
  ASSERT_EQ(fake.log_lines.size(), 1u);
  EXPECT_EQ(fake.log_lines[0], "nivora: the menu surface could not be shown: no place");
}

}  // namespace
