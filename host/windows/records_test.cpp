/*
 * Feeds JSON text to the record readers and compares either the whole record or the exact error
 * text, then checks the writers by their dumped strings. Most of the tests are tables whose rows
 * carry a label, which SCOPED_TRACE prints when a row fails. Because messages and key order are
 * compared literally, a change of wording or of the order of assignments in the readers and
 * writers shows up here.
 */
#include "host/windows/records.hpp"

#include <gtest/gtest.h>

namespace {

using nlohmann::json;
using windows::Role;
using windows::UiDir;
using windows::WindowOpenRequest;

// Object and array inputs are held to the same expected struct, and the defaulted equality
// compares every member, so a value landing in the wrong slot is caught. In the "array" row, for
// example, true must end up in keep_on_top and not in focus.
TEST(Records, ReadsOpenRequestsInEveryAcceptedForm) {
  struct Case {
    const char* label;
    const char* text;
    WindowOpenRequest req;
  } cases[] = {
      {"object",
       R"({"role":"task","id":"t1","title":"T","focus":true,"keepOnTop":false,"uiDir":"rtl"})",
       {Role::task, "t1", "T", true, false, UiDir::rtl}},
      {"null id and keepOnTop equal absent",
       R"({"role":"task","id":null,"title":"","focus":false,"keepOnTop":null,"uiDir":"ltr"})",
       {Role::task, std::nullopt, "", false, std::nullopt, UiDir::ltr}},
      {"extra key ignored",
       R"({"role":"compact","title":"","focus":false,"uiDir":"ltr","x":1})",
       {Role::compact, std::nullopt, "", false, std::nullopt, UiDir::ltr}},
      {"one-key object enumerations",
       R"({"role":{"timer":null},"title":"","focus":false,"uiDir":{"rtl":null}})",
       {Role::timer, std::nullopt, "", false, std::nullopt, UiDir::rtl}},
      // Table order: keepOnTop fifth, uiDir last.
      {"array",
       R"(["sticky","l1","L",false,true,"ltr"])",
       {Role::sticky, "l1", "L", false, true, UiDir::ltr}},
      {"array with nulls",
       R"(["stickyNext",null,"",true,null,"rtl"])",
       {Role::stickyNext, std::nullopt, "", true, std::nullopt, UiDir::rtl}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = windows::read_open_request(json::parse(c.text));
    // ASSERT ends the test here on a failure, so value() is not called on a failed result; the
    // reader's error is printed instead.
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value(), c.req);
  }
}

// The rows also fix which fault wins when there are several: {"focus":true} lacks role, title and
// uiDir, and only role is named. The role and uiDir rows check the key prefix that
// read_open_request adds to the enumeration readers' errors.
TEST(Records, RefusesBrokenOpenRequestsNamingTheFault) {
  struct Case {
    const char* label;
    const char* text;
    const char* error;
  } cases[] = {
      {"no title even for main", R"({"role":"main","focus":true,"uiDir":"ltr"})",
       "missing field `title`"},
      {"first missing named first", R"({"focus":true})", "missing field `role`"},
      {"title a number", R"({"role":"main","title":1,"focus":true,"uiDir":"ltr"})",
       "title: invalid type: number, expected a string"},
      {"focus a string", R"({"role":"main","title":"","focus":"yes","uiDir":"ltr"})",
       "focus: invalid type: string, expected a boolean"},
      {"id a number", R"({"role":"task","id":5,"title":"","focus":true,"uiDir":"ltr"})",
       "id: invalid type: number, expected a string or null"},
      {"upper-case RTL", R"({"role":"main","title":"","focus":true,"uiDir":"RTL"})",
       "uiDir: unknown variant `RTL`, expected `ltr` or `rtl`"},
      {"unknown role", R"({"role":"Main","title":"","focus":true,"uiDir":"ltr"})",
       "role: unknown variant `Main`"},
      {"one-key object with a value",
       R"({"role":{"timer":1},"title":"","focus":true,"uiDir":"ltr"})",
       "role: invalid type: object, expected enum Role"},
      {"two-key object",
       R"({"role":{"timer":null,"main":null},"title":"","focus":true,"uiDir":"ltr"})",
       "role: invalid type: object, expected enum Role"},
      {"short array", R"(["main",null,"",true,null])",
       "invalid length 5, expected struct WindowOpenRequest with 6 elements"},
      {"long array", R"(["main",null,"",true,null,"ltr",1])",
       "invalid length 7, expected fewer elements in array"},
      {"string", R"("main")", "invalid type: string, expected struct WindowOpenRequest"},
      {"null", "null", "invalid type: null, expected struct WindowOpenRequest"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = windows::read_open_request(json::parse(c.text));
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), c.error);
  }
}

// The dumped text is compared as a string because comparing parsed objects would not notice a
// changed key order.
TEST(Records, WritesSixKeysInTableOrder) {
  const WindowOpenRequest req{Role::stickyTask, std::nullopt, "T", false, std::nullopt, UiDir::rtl};
  EXPECT_EQ(
      windows::to_json(req).dump(),
      R"({"role":"stickyTask","id":null,"title":"T","focus":false,"keepOnTop":null,"uiDir":"rtl"})");
  // The text is parsed into a plain json, which sorts its keys, so the round trip also shows that
  // the reader does not depend on key order. The two nulls must come back as empty optionals for
  // the records to be equal.
  auto back = windows::read_open_request(json::parse(windows::to_json(req).dump()));
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back.value(), req);
  EXPECT_EQ(windows::to_json(windows::OpenedWindow{"task-t1", false}).dump(),
            R"({"label":"task-t1","created":false})");
  EXPECT_EQ(windows::snap_result(windows::Edge::bottom).dump(), R"({"edge":"bottom"})");
  EXPECT_EQ(windows::snap_result(std::nullopt).dump(), R"({"edge":null})");
}

// A null error marks a row that must succeed; in the failing rows the expected numbers are left
// empty and are not looked at. "null height" and "no height" differ on purpose: the first holds
// the key and gets a type error, the second gets the missing-field error.
TEST(Records, FitHeightLimitsAreOptional) {
  struct Case {
    const char* label;
    const char* text;
    std::optional<double> height, min_w, max_w;
    const char* error;
  } cases[] = {
      {"height alone", R"({"height":120})", 120, std::nullopt, std::nullopt, nullptr},
      {"fraction and null limit", R"({"height":120.5,"minWidth":null,"maxWidth":300})", 120.5,
       std::nullopt, 300, nullptr},
      {"array", "[1,2,3]", 1, 2, 3, nullptr},
      {"null height",
       R"({"height":null})",
       {},
       {},
       {},
       "height: invalid type: null, expected a number"},
      {"text height",
       R"({"height":"120"})",
       {},
       {},
       {},
       "height: invalid type: string, expected a number"},
      {"no height", R"({"minWidth":1})", {}, {}, {}, "missing field `height`"},
      {"short array",
       "[1,2]",
       {},
       {},
       {},
       "invalid length 2, expected struct FitHeight with 3 elements"},
      {"long array", "[1,2,3,4]", {}, {}, {}, "invalid length 4, expected fewer elements in array"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    auto r = windows::read_fit_height(json::parse(c.text));
    if (c.error) {
      ASSERT_FALSE(r.ok());
      EXPECT_EQ(r.error(), c.error);
      // Skips the value checks, since a failed result has no record to compare.
      continue;
    }
    ASSERT_TRUE(r.ok()) << r.error();
    // A row that expects success must set its height, because it is dereferenced here. Exact
    // comparison works as 120.5 and the whole numbers have exact double forms.
    EXPECT_EQ(r.value().height, *c.height);
    EXPECT_EQ(r.value().min_width, c.min_w);
    EXPECT_EQ(r.value().max_width, c.max_w);
  }
}

// Only the two modes; the edge names are not modes.
TEST(Records, SnapModeIsSnapOrRelease) {
  EXPECT_EQ(windows::read_snap_mode(json("snap")).value(), windows::SnapMode::snap);
  EXPECT_EQ(windows::read_snap_mode(json::parse(R"({"release":null})")).value(),
            windows::SnapMode::release);
  // The rows cover an edge name, wrong case, two wrong types, and a one-key object whose value is
  // not null.
  for (const char* text : {R"("left")", R"("Snap")", "1", "null", R"({"snap":true})"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(windows::read_snap_mode(json::parse(text)).ok());
  }
}

}  // namespace
