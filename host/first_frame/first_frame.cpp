// Reading and writing the first-frame record.
#include "host/first_frame/first_frame.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/common/regular_file.hpp"
#include "host/framework/atomic_file.hpp"

// Supplies the background colour and language a window starts with, and stores them in a small
// JSON record under the data root. window_start begins with the default theme's light background
// and the locale's language, then lets each valid field of the record replace its default. The
// default colours come from two embedded blobs: the catalogue names the default theme and the
// stylesheet holds its --bg. A damaged record falls back to the defaults, a bad value is refused
// on writing, and a missing embedded colour aborts.
extern "C" const unsigned char nivora_design_themes[];
extern "C" const unsigned char nivora_design_themes_end[];
extern "C" const unsigned char nivora_design_tokens[];
extern "C" const unsigned char nivora_design_tokens_end[];

namespace first_frame {
namespace {

constexpr const char* kFileName = "first-frame.json";
// The record is a colour and a language, a few dozen bytes.
constexpr std::size_t kMaxRecordBytes = 4096;

// Gives -1 for anything but a hex digit, which parse_hex checks before it combines the digits.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Parses JSON and refuses objects that name a member twice.
std::optional<nlohmann::json> parse_strict(std::string_view text) {
  // One set of names for each open object, innermost last, so a name may recur at another depth:
  // {"a":{"a":1}} passes, {"a":1,"a":2} does not.
  std::vector<std::set<std::string>> seen;
  bool duplicate = false;
  auto cb = [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
    using E = nlohmann::json::parse_event_t;
    if (event == E::object_start) seen.emplace_back();
    if (event == E::object_end && !seen.empty()) seen.pop_back();
    if (event == E::key && !seen.empty() && !seen.back().insert(parsed.get<std::string>()).second) {
      duplicate = true;
    }
    // Keeps every value; a duplicate is only noted here and refused once the parse is over.
    return true;
  };
  // The final false turns exceptions off, so malformed text comes back as a discarded value.
  auto doc = nlohmann::json::parse(text.begin(), text.end(), cb, false);
  if (doc.is_discarded() || duplicate) return std::nullopt;
  return doc;
}

std::string_view embedded(const unsigned char* begin, const unsigned char* end) {
  // The length comes from the end symbol, so the data needs no closing NUL.
  return {reinterpret_cast<const char*>(begin), static_cast<std::size_t>(end - begin)};
}

std::string trim(std::string_view s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return std::string(s.substr(a, b - a));
}

}  // namespace

std::optional<framework::Rgb> parse_hex(std::string_view text) {
  // Exactly "#" and six digits: the short form "#fff" and a form with alpha are refused.
  if (text.size() != 7 || text[0] != '#') return std::nullopt;
  int v[6];
  for (int i = 0; i < 6; ++i) {
    v[i] = hex_digit(text[static_cast<std::size_t>(i) + 1]);
    if (v[i] < 0) return std::nullopt;
  }
  // Each pair is the high digit times 16 plus the low one: "#1a2B3c" gives 26, 43 and 60.
  return framework::Rgb{static_cast<std::uint8_t>(v[0] * 16 + v[1]),
                        static_cast<std::uint8_t>(v[2] * 16 + v[3]),
                        static_cast<std::uint8_t>(v[4] * 16 + v[5])};
}

// Takes an object with bg and an optional lang, or the pair [bg, lang], where null stands for no
// language. Only the types are checked here; window_start judges the values.
std::optional<FirstFrame> parse_record(std::string_view text) {
  auto doc = parse_strict(text);
  if (!doc) return std::nullopt;
  nlohmann::json bg, lang;
  if (doc->is_object()) {
    if (!doc->contains("bg")) return std::nullopt;
    bg = (*doc)["bg"];
    lang = doc->value("lang", nlohmann::json());
  } else if (doc->is_array() && doc->size() == 2) {
    bg = (*doc)[0];
    lang = (*doc)[1];
  } else {
    return std::nullopt;
  }
  if (!bg.is_string() || !(lang.is_null() || lang.is_string())) return std::nullopt;
  FirstFrame out{bg.get<std::string>(), std::nullopt};
  if (lang.is_string()) out.lang = lang.get<std::string>();
  return out;
}

std::optional<FirstFrame> read_first_frame(const std::filesystem::path& root) {
  // Read on the main thread before the first window: a FIFO or a huge file in its place
  // reads as no record rather than holding the start.
  auto text = common::read_regular(root / kFileName, kMaxRecordBytes);
  if (!text) return std::nullopt;
  return parse_record(text.value());
}

framework::Result<void, host::CmdError> write_first_frame(const std::filesystem::path& root,
                                                          const FirstFrame& frame) {
  if (!parse_hex(frame.bg))
    return framework::err(host::CmdError{"invalid_model", "bg must be #rrggbb"});
  if (frame.lang && *frame.lang != "en" && *frame.lang != "ar") {
    return framework::err(host::CmdError{"invalid_model", "lang must be en or ar"});
  }
  nlohmann::ordered_json doc;
  doc["bg"] = frame.bg;
  // A missing language is written as null, which parse_record reads back as none.
  doc["lang"] = frame.lang ? nlohmann::ordered_json(*frame.lang) : nlohmann::ordered_json();
  std::error_code ec;
  // A data root made here holds every task: private to its owner from the start.
  if (std::filesystem::create_directories(root, ec)) {
    // Reached only when the root was just made, so an existing folder keeps its permissions. Both
    // steps share ec, so a failure of either is reported below.
    std::filesystem::permissions(root, std::filesystem::perms::owner_all, ec);
  }
  if (ec) return framework::err(host::CmdError{"io", ec.message()});
  if (auto written = framework::write_file_atomic(root / kFileName, doc.dump()); !written) {
    return framework::err(host::CmdError{"io", std::move(written).error()});
  }
  return {};
}

std::optional<std::string> default_theme_id(std::string_view catalogue) {
  auto doc = nlohmann::json::parse(catalogue, nullptr, false);
  if (doc.is_discarded() || !doc.is_array()) return std::nullopt;
  for (const auto& record : doc) {
    // The first record marked with a true boolean decides: if it has no text id the answer is
    // none, and later records are not tried.
    if (record.is_object() && record.contains("default") && record["default"] == true) {
      if (record.contains("id") && record["id"].is_string()) return record["id"].get<std::string>();
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string> bg_of_mode(std::string_view css, std::string_view theme,
                                      std::string_view mode) {
  // Matched literally, so the stylesheet must have the theme before the mode, double quotes and no
  // space before the brace.
  const std::string selector =
      "[data-theme=\"" + std::string(theme) + "\"][data-mode=\"" + std::string(mode) + "\"]{";
  for (std::size_t at = css.find(selector); at != std::string_view::npos;
       at = css.find(selector, at + 1)) {
    const std::size_t body_start = at + selector.size();
    std::size_t body_end = css.find('}', body_start);
    if (body_end == std::string_view::npos) body_end = css.size();
    const std::string_view body = css.substr(body_start, body_end - body_start);
    // The colon is part of the search, so a name such as "--bg-soft:" does not match.
    const std::size_t bg = body.find("--bg:");
    // The same selector may open several blocks; one without the colour is passed over for the
    // next.
    if (bg == std::string_view::npos) continue;
    std::size_t end = body.find(';', bg);
    if (end == std::string_view::npos) end = body.size();
    // 5 is the length of "--bg:", so " #102030" is left and trimmed to "#102030".
    return trim(body.substr(bg + 5, end - bg - 5));
  }
  return std::nullopt;
}

Defaults defaults() {
  const auto id = default_theme_id(embedded(nivora_design_themes, nivora_design_themes_end));
  const auto css = embedded(nivora_design_tokens, nivora_design_tokens_end);
  Defaults out;
  for (const char* mode : {"light", "dark"}) {
    const auto text = bg_of_mode(css, id.value_or(""), mode);
    const auto rgb = text ? parse_hex(*text) : std::nullopt;
    if (!rgb) {
      std::fprintf(stderr, "the default theme has no %s --bg (design package defect)\n", mode);
      // The colours are built into the program, so there is nothing to fall back on at run time.
      std::abort();
    }
    (std::string_view(mode) == "light" ? out.light : out.dark) = *rgb;
  }
  return out;
}

std::string language_of_locale(std::string_view locale) {
  const std::string text = trim(locale);
  // The third character must be a separator: "ar", "AR-eg" and "ar_EG.UTF-8" count as Arabic,
  // "arn" does not.
  const bool arabic =
      text.size() >= 2 && std::tolower(static_cast<unsigned char>(text[0])) == 'a' &&
      std::tolower(static_cast<unsigned char>(text[1])) == 'r' &&
      (text.size() == 2 || std::string_view("-_.@").find(text[2]) != std::string_view::npos);
  return arabic ? "ar" : "en";
}

WindowStart window_start(const std::optional<std::filesystem::path>& root,
                         const std::optional<std::string>& locale) {
  const auto record = root ? read_first_frame(*root) : std::nullopt;
  WindowStart out{defaults().light, locale ? language_of_locale(*locale) : "en"};
  if (!record) return out;
  // Each field falls back on its own: a record with bg "red" and lang "ar" keeps the light default
  // but still sets Arabic.
  if (auto rgb = parse_hex(record->bg)) out.background = *rgb;
  if (record->lang == "ar" || record->lang == "en") out.lang = *record->lang;
  return out;
}

}  // namespace first_frame
