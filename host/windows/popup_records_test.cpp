/*
 * Checks the record readers, the writers and the validity rules, mostly through tables of named
 * cases with the outcome each expects. The two edit tables begin each case from a freshly built
 * valid record and change it through a callback, so a failing verdict points at that one edit.
 * `request()` wraps `payload()`, and both carry the id "r1" and the direction ltr; a case that
 * changes the id for another purpose must change it in both places, or the mismatch alone would
 * decide the verdict.
 */
#include "host/windows/popup_records.hpp"

#include <gtest/gtest.h>

#include <functional>

namespace {

using json = nlohmann::json;
using windows::PopupSurfaceRequest;

// `extra` is merged last, so its members win over `kind` and `label`. A null in it stays as a
// member holding null, which the "item danger null" case depends on; a merge patch would drop the
// key instead.
json item(const char* label, json extra = json::object()) {
  json e = {{"kind", "item"}, {"label", label}};
  e.update(extra);
  return e;
}

// `json::array` is spelled out for the single entry because a braced list holding one json value
// may be taken as a copy of that value rather than an array of one.
json payload(json entries = json::array({item("Open")})) {
  return {{"requestId", "r1"}, {"locale", "en"}, {"dir", "ltr"}, {"theme", "simple"},
          {"mode", "light"},   {"entries", entries}};
}

// `dir` keeps its default, ltr, which agrees with the payload's "ltr". The "payload rtl in an ltr
// request" case breaks just that agreement.
PopupSurfaceRequest request(json p = payload()) {
  PopupSurfaceRequest r;
  r.request_id = "r1";
  r.owner = "main";
  r.anchor = {10, 20, 30, 40};
  r.width = 200;
  r.height = 100;
  r.payload = std::move(p);
  return r;
}

// Each letter takes two UTF-8 bytes but one UTF-16 unit, so `arabic(100)` is 200 bytes and 100
// units. That gap shows whether a limit counts bytes or units.
std::string arabic(int letters) {
  std::string s;
  for (int i = 0; i < letters; ++i) s += "\xd8\xa8";  // ب
  return s;
}

TEST(PopupRecords, ReadsObjectOrArrayAndNamesWhatIsWrong) {
  const json anchor = {{"x", 1}, {"y", 2}, {"width", 3}, {"height", 4}};
  // The direction is rtl because ltr is the record's default: a reader that dropped the key would
  // still pass with ltr. The fractional height shows in the same way that sizes are not cut to
  // whole numbers.
  auto from_object = windows::read_popup_request(
      {{"requestId", "r"}, {"owner", "main"}, {"anchor", anchor}, {"width", 5}, {"height", 6.5},
       {"dir", "rtl"}, {"payload", json::object()}, {"extra", true}});
  ASSERT_TRUE(from_object);
  EXPECT_EQ(from_object.value().dir, windows::UiDir::rtl);
  EXPECT_EQ(from_object.value().height, 6.5);
  // The anchor may be an array of four in its turn, and a null payload counts as present: reading
  // only needs the seventh element, while judging its content is left to the payload check.
  auto from_array = windows::read_popup_request(json::array({"r", "main", json::array({1, 2, 3, 4}), 5, 6, "ltr", nullptr}));
  ASSERT_TRUE(from_array);
  EXPECT_EQ(from_array.value().anchor.height, 4);

  // Messages are compared whole, so their wording is part of the contract. A wrong element of the
  // array form is still reported under its field's name, as in "width: ...".
  struct Case {
    const char* name;
    json value;
    std::string error;
  } cases[] = {
      {"six elements", json::array({"r", "main", anchor, 5, 6, "ltr"}),
       "invalid length 6, expected struct PopupSurfaceRequest with 7 elements"},
      {"missing owner", {{"requestId", "r"}, {"anchor", anchor}, {"width", 5}, {"height", 6}, {"dir", "ltr"}, {"payload", 1}},
       "missing field `owner`"},
      {"width as text", json::array({"r", "main", anchor, "5", 6, "ltr", 1}),
       "width: invalid type: string, expected a number"},
      {"unknown dir", json::array({"r", "main", anchor, 5, 6, "up", 1}),
       "dir: unknown variant, expected `ltr` or `rtl`"},
  };
  for (const auto& c : cases) {
    auto r = windows::read_popup_request(c.value);
    ASSERT_FALSE(r) << c.name;
    EXPECT_EQ(r.error(), c.error) << c.name;
  }
}

TEST(PopupRecords, SelectionFormsAndWriteBack) {
  auto s = windows::read_popup_selection(json::array({2, "sub", "colour"}));
  ASSERT_TRUE(s);
  // Converting the ordered result to plain `json` makes the comparison one of content, not of key
  // order.
  EXPECT_EQ(json(windows::to_json(s.value())), (json{{"index", 2}, {"level", "sub"}, {"submenuId", "colour"}}));
  // A null `submenuId` reads the same as a missing one, so the key is gone when the selection is
  // written back.
  auto plain = windows::read_popup_selection({{"index", 0}, {"level", "parent"}, {"submenuId", nullptr}});
  ASSERT_TRUE(plain);
  EXPECT_EQ(json(windows::to_json(plain.value())), (json{{"index", 0}, {"level", "parent"}}));
  EXPECT_EQ(windows::read_popup_selection(json::array({0, "parent"})).error(),
            "invalid length 2, expected struct PopupSelection with 3 elements");
  // 2.0 is held as a floating-point number and refused although its value is whole. The plain 2
  // above is held as a signed integer and accepted, so it is the sign that rules out -1, not the
  // signed storage.
  EXPECT_FALSE(windows::read_popup_selection({{"index", 2.0}, {"level", "parent"}}));
  EXPECT_FALSE(windows::read_popup_selection({{"index", -1}, {"level", "parent"}}));
}

TEST(PopupRecords, Utf16UnitsFromUtf8) {
  EXPECT_EQ(windows::utf16_units("abc"), 3u);
  // Six bytes make three units here; the emoji below goes the other way, one character of four
  // bytes making two units.
  EXPECT_EQ(windows::utf16_units(arabic(3)), 3u);
  EXPECT_EQ(windows::utf16_units("\xf0\x9f\x98\x80"), 2u);  // one emoji, a surrogate pair
}

TEST(PopupRecords, RequestCheck) {
  using Edit = std::function<void(PopupSurfaceRequest&)>;
  // Limits are tested from both sides, such as height 16384 against 16384.5. An anchor may have no
  // size at all, but the menu may not. The Arabic id is refused at 100 units because it takes 200
  // bytes, so the id limit of 128 counts bytes; the id cases change the payload's id as well to
  // keep the two equal.
  struct Case {
    const char* name;
    Edit edit;
    bool valid;
  } cases[] = {
      {"as built", [](auto&) {}, true},
      {"width 0", [](auto& r) { r.width = 0; }, false},
      {"width 0.001", [](auto& r) { r.width = 0.001; }, true},
      {"height 16384", [](auto& r) { r.height = 16384; }, true},
      {"height 16384.5", [](auto& r) { r.height = 16384.5; }, false},
      {"anchor a point", [](auto& r) { r.anchor.width = r.anchor.height = 0; }, true},
      {"anchor x -100000", [](auto& r) { r.anchor.x = -100000; }, true},
      {"anchor x 100000.5", [](auto& r) { r.anchor.x = 100000.5; }, false},
      {"anchor width -1", [](auto& r) { r.anchor.width = -1; }, false},
      {"id of 128", [](auto& r) { r.request_id = std::string(128, 'a'); r.payload["requestId"] = r.request_id; }, true},
      {"id of 129", [](auto& r) { r.request_id = std::string(129, 'a'); r.payload["requestId"] = r.request_id; }, false},
      {"id of 100 Arabic letters (200 bytes)", [](auto& r) { r.request_id = arabic(100); r.payload["requestId"] = r.request_id; }, false},
      {"empty owner", [](auto& r) { r.owner.clear(); }, false},
      {"payload id differs in case", [](auto& r) { r.payload["requestId"] = "R1"; }, false},
      {"payload rtl in an ltr request", [](auto& r) { r.payload["dir"] = "rtl"; }, false},
  };
  for (const auto& c : cases) {
    auto r = request();
    c.edit(r);
    EXPECT_EQ(windows::validate_popup_request(r), c.valid) << c.name;
  }
}

TEST(PopupRecords, PayloadCheck) {
  // This opener names no `submenuId`, so it depends on the payload's single `submenu`, for which
  // `sub` is the valid value.
  const json opener = item("Colour", {{"sub", true}});
  const json sub = {{"entries", json::array({item("Red")})}};
  using Edit = std::function<void(json&)>;
  struct Case {
    const char* name;
    Edit edit;
    bool valid;
  } cases[] = {
      {"unknown key", [](json& p) { p["extra"] = 1; }, false},
      {"theme of 128 units", [](json& p) { p["theme"] = std::string(128, 't'); }, true},
      {"theme of 129 units", [](json& p) { p["theme"] = std::string(129, 't'); }, false},
      {"theme of 64 astral characters", [](json& p) {
         // 64 characters of four bytes are 256 bytes but 64 x 2 = 128 units, exactly the theme
         // limit, so this limit counts units, unlike the one on ids.
         std::string t;
         for (int i = 0; i < 64; ++i) t += "\xf0\x9f\x98\x80";
         p["theme"] = t;
       }, true},
      {"empty mode", [](json& p) { p["mode"] = ""; }, false},
      {"locale fr", [](json& p) { p["locale"] = "fr"; }, false},
      {"label of 2049 units", [](json& p) { p["label"] = std::string(2049, 'x'); }, false},
      {"separator with a label", [](json& p) { p["entries"] = json::array({{{"kind", "separator"}, {"label", ""}}}); }, false},
      {"header with priority do", [](json& p) { p["entries"] = json::array({{{"kind", "header"}, {"label", "H"}, {"priority", "do"}}}); }, true},
      {"item priority soon", [](json& p) { p["entries"] = json::array({item("A", {{"priority", "soon"}})}); }, false},
      {"item danger null", [](json& p) { p["entries"] = json::array({item("A", {{"danger", nullptr}})}); }, false},
      {"129 entries", [](json& p) { p["entries"] = json(std::vector<json>(129, item("A"))); }, false},
      {"disabled opener needs no submenu", [&](json& p) { p["entries"] = json::array({item("C", {{"sub", true}, {"disabled", true}})}); }, true},
      {"enabled opener without submenu", [&](json& p) { p["entries"] = json::array({opener}); }, false},
      {"enabled opener with submenu", [&](json& p) { p["entries"] = json::array({opener}); p["submenu"] = sub; }, true},
      {"opener by id without submenus", [&](json& p) {
         // An opener with a `submenuId` needs its entry in `submenus`; the single `submenu` does
         // not stand in for it.
         p["entries"] = json::array({item("C", {{"sub", true}, {"submenuId", "c"}})});
         p["submenu"] = sub;
       }, false},
      {"opener inside a submenu", [&](json& p) { p["submenu"] = {{"entries", json::array({opener})}}; }, false},
      {"initialSubmenu over a separator", [&](json& p) {
         // Row 0 is the separator and row 1 the opener, so the next three cases differ only in
         // `initialSubmenu`: 0 hits the wrong kind of row, 1 is right, and 1.0 is refused for
         // being a floating-point number.
         p["entries"] = json::array({{{"kind", "separator"}}, opener});
         p["submenu"] = sub;
         p["initialSubmenu"] = 0;
       }, false},
      {"initialSubmenu over an opener", [&](json& p) {
         p["entries"] = json::array({{{"kind", "separator"}}, opener});
         p["submenu"] = sub;
         p["initialSubmenu"] = 1;
       }, true},
      {"initialSubmenu 1.0", [&](json& p) {
         p["entries"] = json::array({{{"kind", "separator"}}, opener});
         p["submenu"] = sub;
         p["initialSubmenu"] = 1.0;
       }, false},
      {"keycaps of three", [](json& p) { p["keycaps"] = {{"os", "linux"}, {"singleKeysOff", false}, {"showOnTouch", true}}; }, true},
      {"keycaps with a fourth member", [](json& p) {
         p["keycaps"] = {{"os", "linux"}, {"singleKeysOff", false}, {"showOnTouch", true}, {"x", 1}};
       }, false},
      {"keycaps os beos", [](json& p) { p["keycaps"] = {{"os", "beos"}, {"singleKeysOff", false}, {"showOnTouch", true}}; }, false},
      {"help body with no entries", [](json& p) { p["entries"] = json::array(); p["body"] = "quick-add-help"; }, true},
      {"another body", [](json& p) { p["body"] = "help"; }, false},
      {"body without entries", [](json& p) { p.erase("entries"); p["body"] = "quick-add-help"; }, false},
  };
  for (const auto& c : cases) {
    json p = payload();
    c.edit(p);
    EXPECT_EQ(windows::popup_payload_valid(p, "r1", windows::UiDir::ltr), c.valid) << c.name;
  }
}

TEST(PopupRecords, PayloadSizeLimitIsInBytes) {
  json p = payload();
  // The empty label goes in before measuring, so its key and quotes are already counted and each
  // ASCII letter added later costs exactly one byte.
  p["label"] = "";
  const auto base = p.dump().size();
  // Entries of long args, then a label (at most 2048 units) to reach the limit exactly.
  json entries = json::array();
  std::size_t size = base;
  // An entry adds 537 bytes with its comma, so the loop stops at 120 entries and 64539 bytes,
  // leaving 997 for the label. Both stay inside their own limits, 128 entries and 2048 units, so
  // only the total size can decide the verdict.
  while (size + 1100 < 65536) {
    entries.push_back(item("A", {{"arg", std::string(500, 'a')}}));
    p["entries"] = entries;
    size = p.dump().size();
  }
  const std::size_t room = 65536 - p.dump().size();
  p["label"] = std::string(room, 'x');
  ASSERT_EQ(p.dump().size(), 65536u);
  EXPECT_TRUE(windows::popup_payload_valid(p, "r1", windows::UiDir::ltr));
  // One more letter gives 65537 bytes, the smallest payload over the limit.
  p["label"] = std::string(room + 1, 'x');
  EXPECT_FALSE(windows::popup_payload_valid(p, "r1", windows::UiDir::ltr));
}

TEST(PopupRecords, SelectionCheck) {
  // Rows by index: 0 selectable, 1 separator, 2 disabled, 3 opener of submenu "c", 4 opener of the
  // default submenu. Index 5 is therefore the first one past the end.
  json p = payload(json::array({item("Open"), {{"kind", "separator"}}, item("Off", {{"disabled", true}}),
                                item("Colour", {{"sub", true}, {"submenuId", "c"}}),
                                item("Size", {{"sub", true}})}));
  p["submenus"] = {{"c", {{"entries", json::array({item("Red"), {{"kind", "separator"}}})}}}};
  p["submenu"] = {{"entries", json::array({item("Small"), {{"kind", "header"}, {"label", "H"}}})}};
  // An opener is not selectable itself, as it only leads to a submenu. At level "sub" the id picks
  // the list: "c" goes to `submenus`, no id goes to `submenu`, and an unknown id is refused rather
  // than falling back to the default. A parent row must come without an id.
  struct Case {
    const char* name;
    windows::PopupSelection s;
    bool valid;
  } cases[] = {
      {"a parent row", {0, "parent", std::nullopt}, true},
      {"a separator", {1, "parent", std::nullopt}, false},
      {"a disabled row", {2, "parent", std::nullopt}, false},
      {"an opener", {3, "parent", std::nullopt}, false},
      {"past the end", {5, "parent", std::nullopt}, false},
      {"parent with a submenu id", {0, "parent", "c"}, false},
      {"a row of the named submenu", {0, "sub", "c"}, true},
      {"the named submenu's separator", {1, "sub", "c"}, false},
      {"a row of the default submenu", {0, "sub", std::nullopt}, true},
      {"the default submenu's header", {1, "sub", std::nullopt}, false},
      {"an unknown submenu", {0, "sub", "zz"}, false},
      {"another level", {0, "side", std::nullopt}, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(windows::popup_selection_valid(p, c.s), c.valid) << c.name;
  }
}

}  // namespace
