/*
 * Checks the first-frame reader, writer and compiled-in defaults against real files in throwaway
 * folders, from the bytes on disk to the colour and language a window starts with. Most tests walk
 * a table of cases and name the current row through SCOPED_TRACE. Rows that touch files build
 * their own TempRoot, so no row sees what another one wrote. One test also reads the design assets
 * from the source tree at run time and compares them with the values in the binary, so
 * NIVORA_SOURCE_DIR must lead to a tree that matches the build.
 */
#include "host/first_frame/first_frame.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

struct TempRoot {
  fs::path path;
  TempRoot() {
    // mkdtemp replaces the X's in place, so the template has to be a writable string rather than a
    // literal.
    std::string tmpl = (fs::temp_directory_path() / "nivora-ff-XXXXXX").string();
    path = mkdtemp(tmpl.data());
  }
  ~TempRoot() { fs::remove_all(path); }
  void write(const std::string& text) const {
    // The stream is a temporary: it is flushed and closed at the end of this statement, before the
    // code under test opens the file.
    std::ofstream(path / "first-frame.json", std::ios::trunc) << text;
  }
  std::string read() const {
    std::ifstream in(path / "first-frame.json");
    // The empty braces become the end-of-stream iterator. A missing file reads as an empty string,
    // so a comparison with expected text fails instead of throwing.
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// Both spellings of the first colour give the same bytes: 0b, 0c and 0e are 11, 12 and 14. The
// refused rows each break one rule; "#0b0c0g" has the right length but a bad last digit, and
// "#0b0c0e0" has eight bytes instead of seven.
TEST(FirstFrame, ParseHexAcceptsOnlySixDigitsAfterAHash) {
  struct Case {
    const char* label;
    const char* text;
    std::optional<framework::Rgb> rgb;
  } cases[] = {
      {"lower", "#0b0c0e", framework::Rgb{11, 12, 14}},
      {"upper", "#0B0C0E", framework::Rgb{11, 12, 14}},
      {"three digits", "#fff", std::nullopt},
      {"non-hex", "#0b0c0g", std::nullopt},
      {"leading blank", " #0b0c0e", std::nullopt},
      {"seven digits", "#0b0c0e0", std::nullopt},
      {"name", "red", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(first_frame::parse_hex(c.text), c.rgb);
  }
}

// What a hand-edited or damaged file gives a new window.
TEST(FirstFrame, WindowStartFallsBackPerValue) {
  // Written out instead of taken from defaults(), so the expectation does not come from the code
  // under test.
  const framework::Rgb light{0xf5, 0xf7, 0xfb};
  struct Case {
    const char* label;
    const char* file;  // null: no file
    framework::Rgb bg;
    const char* lang;
  } cases[] = {
      {"no file", nullptr, light, "en"},
      {"dark arabic", R"({"bg":"#0B0C0E","lang":"ar"})", {11, 12, 14}, "ar"},
      {"colour name keeps language", R"({"bg":"red","lang":"ar"})", light, "ar"},
      {"region is not ar", R"({"bg":"#000000","lang":"AR"})", {0, 0, 0}, "en"},
      {"array form", R"(["#010203",null])", {1, 2, 3}, "en"},
      {"extra members ignored", R"({"bg":"#010203","lang":"ar","x":1})", {1, 2, 3}, "ar"},
      {"duplicate member", R"({"bg":"#010203","bg":"#040506"})", light, "en"},
      {"not json", "{bg", light, "en"},
      {"lang of wrong type", R"({"bg":"#010203","lang":5})", light, "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempRoot root;
    if (c.file) root.write(c.file);
    // No locale is passed, so "en" is what remains without a usable stored language, whatever the
    // machine running the test is set to.
    const auto start = first_frame::window_start(root.path, std::nullopt);
    EXPECT_EQ(start.background, c.bg);
    EXPECT_EQ(start.lang, c.lang);
  }
  EXPECT_EQ(first_frame::window_start(std::nullopt, std::nullopt).background, light);
}

// Without a stored language a window starts in the system's, as the page's
// pre-paint does; a stored one wins over the system in both directions.
TEST(FirstFrame, WindowLanguageFollowsTheSystemLocaleUnlessStored) {
  struct Case {
    const char* label;
    const char* file;  // null: no file
    std::optional<std::string> locale;
    const char* lang;
  } cases[] = {
      {"arabic system, no file", nullptr, "ar_EG.UTF-8", "ar"},
      {"english system, no file", nullptr, "en_US.UTF-8", "en"},
      {"no locale, no file", nullptr, std::nullopt, "en"},
      {"null lang", R"({"bg":"#000000","lang":null})", "ar", "ar"},
      {"unusable lang", R"({"bg":"#000000","lang":"AR"})", "ar_SA", "ar"},
      {"stored en over arabic system", R"({"bg":"#000000","lang":"en"})", "ar_EG.UTF-8", "en"},
      {"stored ar over english system", R"({"bg":"#000000","lang":"ar"})", "en_GB.UTF-8", "ar"},
      {"unreadable file", "{bg", "ar@latin", "ar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempRoot root;
    if (c.file) root.write(c.file);
    EXPECT_EQ(first_frame::window_start(root.path, c.locale).lang, c.lang);
  }
  // Without a data root there is no record to read, and the locale still decides.
  EXPECT_EQ(first_frame::window_start(std::nullopt, "ar").lang, "ar");
}

// The same spellings the page treats as Arabic; "arn" (Mapudungun) is not.
TEST(FirstFrame, LanguageOfLocaleMatchesArabicSpellingsOnly) {
  struct Case {
    const char* locale;
    const char* lang;
  } cases[] = {
      {"ar", "ar"},          {"AR", "ar"},      {"ar-SA", "ar"}, {"ar_EG.UTF-8", "ar"},
      {"ar@latin", "ar"},    {" ar_EG ", "ar"}, {"arn", "en"},   {"arn_CL", "en"},
      {"en_US.UTF-8", "en"}, {"a", "en"},       {"", "en"},      {"fr_FR", "en"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(first_frame::language_of_locale(c.locale), c.lang);
  }
}

// The first row breaks both rules at once, so its message shows which check comes first.
TEST(FirstFrame, WriteChecksColourThenLanguageAndLeavesTheFileOnRefusal) {
  struct Case {
    const char* label;
    first_frame::FirstFrame frame;
    const char* message;
  } cases[] = {
      {"colour first", {"#fff", "fr"}, "bg must be #rrggbb"},
      {"upper-case lang", {"#000000", "AR"}, "lang must be en or ar"},
      {"region lang", {"#000000", "en-US"}, "lang must be en or ar"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    TempRoot root;
    // This is not a valid record, only a marker: the same bytes afterwards show that the refused
    // write did not touch the file.
    root.write("kept");
    auto r = first_frame::write_first_frame(root.path, c.frame);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error(), (host::CmdError{"invalid_model", c.message}));
    EXPECT_EQ(root.read(), "kept");
  }
}

// The colour is stored in the case it was given, and a missing language becomes an explicit null
// instead of being left out. Neither "a" nor "b" exists before the call.
TEST(FirstFrame, WriteStoresCompactJsonWithNullLangAndCreatesTheRoot) {
  TempRoot root;
  const fs::path nested = root.path / "a" / "b";
  ASSERT_TRUE(first_frame::write_first_frame(nested, {"#ABCDEF", std::nullopt}).ok());
  std::ifstream in(nested / "first-frame.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), R"({"bg":"#ABCDEF","lang":null})");
}

// The record is replaced by a rename, never rewritten in place: a second name
// of the old file (as a reader holding it open) still sees the old record.
TEST(FirstFrame, WriteReplacesTheRecordInsteadOfRewritingIt) {
  TempRoot root;
  root.write(R"({"bg":"#000000","lang":"en"})");
  // Both names now share one inode. Writing in place would change the text under both, while a
  // rename only points first-frame.json at a new inode.
  fs::create_hard_link(root.path / "first-frame.json", root.path / "old.json");
  ASSERT_TRUE(first_frame::write_first_frame(root.path, {"#FFFFFF", "ar"}).ok());
  EXPECT_EQ(root.read(), R"({"bg":"#FFFFFF","lang":"ar"})");
  std::ifstream old(root.path / "old.json");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}),
            R"({"bg":"#000000","lang":"en"})");
}

// The root passed here is a regular file, so no folder can exist at that path. The frame itself is
// valid, which leaves file access as the only reason to fail.
TEST(FirstFrame, WriteIntoAFileReportsIo) {
  TempRoot root;
  root.write("x");
  auto r = first_frame::write_first_frame(root.path / "first-frame.json", {"#000000", "en"});
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().code, "io");
}

// A file that cannot be opened gives an empty string, so a wrong path shows up in the caller as a
// JSON parse error or a missing "--bg".
std::string source_file(const char* relative) {
  std::ifstream in(fs::path(NIVORA_SOURCE_DIR) / relative, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Pins the literal colours. A palette change has to be repeated here and in the `light` constant
// of WindowStartFallsBackPerValue.
TEST(FirstFrame, DefaultsComeFromTheDesignData) {
  const auto d = first_frame::defaults();
  EXPECT_EQ(d.light, (framework::Rgb{0xf5, 0xf7, 0xfb}));
  EXPECT_EQ(d.dark, (framework::Rgb{0x0f, 0x10, 0x15}));
}

// The compiled-in colours must be the ones the page paints a moment later:
// the default theme's --bg in the stylesheet the page loads, and the first
// swatch of its catalogue record.
TEST(FirstFrame, DefaultsEqualThePaletteBackgrounds) {
  const std::string tokens = source_file("assets/theme/tokens.css");
  const auto catalogue = nlohmann::json::parse(source_file("assets/theme/themes.json"));
  const auto id = first_frame::default_theme_id(catalogue.dump());
  // This must stop the test on a mismatch, because `*id` is read below and would be invalid for an
  // empty optional.
  ASSERT_EQ(id, "simple");
  nlohmann::json record;
  for (const auto& r : catalogue)
    if (r["id"] == *id) record = r;
  const auto d = first_frame::defaults();
  struct Case {
    const char* mode;
    framework::Rgb compiled;
  } cases[] = {{"light", d.light}, {"dark", d.dark}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const auto page_bg = first_frame::bg_of_mode(tokens, *id, c.mode);
    ASSERT_TRUE(page_bg);
    EXPECT_EQ(first_frame::parse_hex(*page_bg), c.compiled);
    // Both sources go through parse_hex, so they may differ in letter case. Text that does not
    // parse gives none, which never equals a compiled colour.
    EXPECT_EQ(first_frame::parse_hex(record["swatches"][c.mode][0].get<std::string>()), c.compiled);
  }
}

// Two rules share the selector and only the second has "--bg", so the search must go on past the
// first. Blanks around the value are dropped: ":  #112233 ;" gives "#112233". For the catalogue,
// the entry flagged as default wins over the first one, and a top-level object instead of an array
// gives none.
TEST(FirstFrame, BgOfModeSkipsRulesWithoutBg) {
  const char* css =
      "[data-theme=\"t\"][data-mode=\"light\"]{\ncolor-scheme: light;\n}\n"
      "[data-theme=\"t\"][data-mode=\"light\"]{\n--bg:  #112233 ;\n}\n";
  EXPECT_EQ(first_frame::bg_of_mode(css, "t", "light"), "#112233");
  EXPECT_EQ(first_frame::bg_of_mode(css, "t", "dark"), std::nullopt);
  EXPECT_EQ(first_frame::default_theme_id(R"([{"id":"a"},{"id":"b","default":true}])"), "b");
  EXPECT_EQ(first_frame::default_theme_id(R"({"id":"a"})"), std::nullopt);
}

}  // namespace
