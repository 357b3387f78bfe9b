/*
 * Checks the tray's GTK-independent logic through tables of inputs and expected results. The model
 * tests build JSON with the small helpers below, pass it through parse_model, and then look at
 * what validate or menu_rows makes of the result. That split matters: a wrong shape must fail in
 * parsing, while a broken limit must parse and fail only in validation. The accelerator and light
 * bar tests call their functions directly, and each failure prints the input that caused it.
 */
#include "host/tray/model.hpp"

#include <gtest/gtest.h>

#include "host/tray/accel.hpp"
#include "host/tray/theme.hpp"

namespace {

using nlohmann::json;

// The smallest item that parses; tests add or spoil one field to reach a single rule.
json item(const std::string& id, const std::string& label) {
  return {{"kind", "item"}, {"id", id}, {"label", label}, {"enabled", true}};
}

// Repeats a whole string, so a multi-byte character can be the unit.
std::string repeat(const std::string& unit, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += unit;
  return out;
}

// The extra "rtl" key is one the parser does not read, so each model built here also shows that
// unknown keys are let through.
json model_of(json items) { return {{"tooltip", "Nivora"}, {"dir", "ltr"}, {"rtl", false}, {"items", items}}; }

TEST(TrayModel, ValidateReportsTheFirstBrokenRule) {
  const json sep = {{"kind", "separator"}};
  json many = json::array();
  // One past the limit of 32; separators have no other rule to break, so only the count can refuse
  // them.
  for (int i = 0; i < 33; ++i) many.push_back(sep);
  json hinted = item("addTask", "Add task…");
  // One character past the limit of 200, on an item that is otherwise valid.
  hinted["hint"] = repeat("a", 201);
  const std::string count = "the tray model needs between 1 and 32 items";
  const std::string label = "an item needs a label of at most 200 characters";
  // The Arabic letter takes two bytes, so its row has 400 bytes in 200 characters and passes only
  // if characters are counted.
  const struct {
    const char* name;
    json items;
    std::string error;  // empty: accepted
  } cases[] = {
      {"no items", json::array(), count},
      {"33 items", many, count},
      {"one separator", json::array({sep}), ""},
      {"200 multi-byte characters", json::array({item("show", repeat("ع", 200))}), ""},
      {"201 characters", json::array({item("show", repeat("a", 201))}), label},
      {"empty label", json::array({item("show", "")}), label},
      {"id in another case", json::array({item("Show", "Show")}), "an item has an unknown action id"},
      {"long hint", json::array({hinted}), "a hint is too long"},
      {"no hint", json::array({item("addTask", "Add task…")}), ""},
  };
  for (const auto& c : cases) {
    auto parsed = tray::parse_model(model_of(c.items));
    // Every case has to parse, or the refusal would not come from validate.
    ASSERT_TRUE(parsed.ok()) << c.name << ": " << parsed.error();
    auto valid = parsed.value().validate();
    if (c.error.empty()) {
      EXPECT_TRUE(valid.ok()) << c.name;
    } else {
      ASSERT_FALSE(valid.ok()) << c.name;
      // The whole error is compared, so the code and the exact wording are both fixed by this
      // test.
      EXPECT_EQ(valid.error(), (host::CmdError{"invalidArgument", c.error})) << c.name;
    }
  }
}

TEST(TrayModel, ParseRefusesMissingKeysAndTakesTheArrayForm) {
  json no_dir = model_of(json::array({item("show", "Show")}));
  no_dir.erase("dir");
  // Lacks "checked", which a check must have, and so is one of the refused inputs below.
  json check = {{"kind", "check"}, {"id", "pauseNotifications"}, {"label", "Paused"}, {"enabled", true}};
  // In turn: no dir, not an object or array, an array of two, a check without "checked", and an
  // item without "enabled".
  for (const json& bad : {no_dir, json("text"), json::array({"Nivora", "ltr"}),
                          model_of(json::array({check})),
                          model_of(json::array({{{"kind", "item"}, {"id", "show"}, {"label", "S"}}}))}) {
    EXPECT_FALSE(tray::parse_model(bad).ok()) << bad.dump();
  }
  // "rtl" differs from the field's default of false, so the test shows that dir was really read
  // from the second place.
  auto array = tray::parse_model(json::array({"Nivora", "rtl", json::array({item("show", "إظهار")})}));
  ASSERT_TRUE(array.ok());
  EXPECT_TRUE(array.value().rtl);
  EXPECT_EQ(array.value().items.at(0).label, "إظهار");
}

TEST(TrayModel, MenuRowsFollowTheModelAndStartWithShow) {
  // No model has arrived yet, so the single fallback row is expected.
  const auto before = tray::menu_rows(std::nullopt);
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].id, "show");
  EXPECT_EQ(before[0].label, "Nivora");

  json hinted = item("addTask", "Add task…");
  hinted["hint"] = "Ctrl+Shift+Space";
  // Checked but disabled: the two flags differ, so exchanging them on the way to the row would
  // fail the test.
  json paused = {{"kind", "check"}, {"id", "pauseNotifications"}, {"label", "Paused"},
                 {"checked", true}, {"enabled", false}};
  auto model = tray::parse_model(model_of(json::array({hinted, {{"kind", "separator"}}, paused})));
  ASSERT_TRUE(model.ok());
  const auto rows = tray::menu_rows(model.value());
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0], (tray::MenuRow{tray::ItemKind::item, "addTask", "Add task…", "Ctrl+Shift+Space", false, true}));
  EXPECT_EQ(rows[1].kind, tray::ItemKind::separator);
  EXPECT_EQ(rows[2], (tray::MenuRow{tray::ItemKind::check, "pauseNotifications", "Paused", "", true, false}));
}

TEST(Accelerators, ServiceAndChordTextsBecomeGtkForms) {
  // chord picks the function: false is the service's spelling ("Control"), true the chord spelling
  // ("Ctrl", "Meta", "ArrowLeft"). nullopt marks a refusal, as for a repeated modifier, a key with
  // no modifier, a missing key or a lower-case letter.
  const struct {
    std::string text;
    bool chord;
    std::optional<std::string> gtk;
  } cases[] = {
      {"Control+Shift+Space", false, "<Control><Shift>space"},
      {"Super+K", false, "<Super>k"},
      {"Alt+F12", false, "<Alt>F12"},
      {"Control+Up", false, "<Control>Up"},
      {"Control+PageDown", false, "<Control>Page_Down"},
      {"Control+F13", false, std::nullopt},
      {"Control+k", false, std::nullopt},
      {"Control+Control+K", false, std::nullopt},
      {"Space", false, std::nullopt},
      {"Control+", false, std::nullopt},
      {"Ctrl+Shift+Space", true, "<Control><Shift>space"},
      {"Meta+ArrowLeft", true, "<Super>Left"},
      {"Mod+K", true, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto got = c.chord ? tray::gtk_accelerator_of_chord(c.text) : tray::gtk_accelerator(c.text);
    EXPECT_EQ(got, c.gtk) << c.text;
  }
}

// The shortcuts portal names modifiers in capitals and keys as keysyms.
TEST(Accelerators, ServiceTextsBecomePortalTriggers) {
  // Modifiers keep the order of the input: "Super+Alt+K" becomes "LOGO+ALT+k". Modifiers without a
  // key, or an unknown modifier, give no trigger.
  const struct {
    std::string text;
    std::optional<std::string> trigger;
  } cases[] = {
      {"Control+Shift+Space", "CTRL+SHIFT+space"},
      {"Super+Alt+K", "LOGO+ALT+k"},
      {"Control+PageDown", "CTRL+Page_Down"},
      {"Control+Shift", std::nullopt},
      {"Hyper+K", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(tray::portal_trigger(c.text), c.trigger) << c.text;
}

TEST(LightBar, GnomeThenPortalThenGtk) {
  // Rows are listed in order of precedence. GNOME gives false even with scheme 2; on KDE scheme 2
  // gives true although gtk_dark is true; with no scheme, or scheme 0, the result is the opposite
  // of gtk_dark.
  const struct {
    const char* desktop;
    std::optional<std::uint32_t> scheme;
    bool gtk_dark;
    bool light;
  } cases[] = {
      {"ubuntu:GNOME", 2u, false, false}, {"KDE", 1u, false, false}, {"KDE", 2u, true, true},
      {"XFCE", std::nullopt, true, false}, {"XFCE", 0u, false, true}, {"", std::nullopt, false, true},
  };
  for (const auto& c : cases) EXPECT_EQ(tray::light_bar_of(c.desktop, c.scheme, c.gtk_dark), c.light) << c.desktop;
}

}  // namespace
