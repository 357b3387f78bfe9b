// Accelerator conversion: modifiers in the order given, one key at the end.
#include "host/tray/accel.hpp"

#include <map>
#include <set>
#include <vector>

namespace tray {
namespace {

// Cuts at each '+' and keeps empty parts, so "Control+" gives "Control" and "" and the caller can
// see that the key is absent. The loop runs one step past the end to store the last part.
std::vector<std::string> split(std::string_view text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '+') {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

// Gives GTK's name for a key: capital letters turn lower-case ("A" to "a"), digits and F1 to F12
// stay as they are, and the rest must be in the table. Matching is exact, so "a" or "space" gives
// none.
std::optional<std::string> key_of(const std::string& key) {
  static const std::map<std::string, std::string> named = {
      {"Space", "space"},       {"Enter", "Return"},         {"Tab", "Tab"},
      {"Backspace", "BackSpace"}, {"Delete", "Delete"},     {"Insert", "Insert"},
      {"Home", "Home"},         {"End", "End"},               {"PageUp", "Page_Up"},
      {"PageDown", "Page_Down"}, {"Escape", "Escape"},       {"Up", "Up"},
      {"Down", "Down"},         {"Left", "Left"},             {"Right", "Right"},
      {"ArrowUp", "Up"},        {"ArrowDown", "Down"},        {"ArrowLeft", "Left"},
      {"ArrowRight", "Right"}};
  if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z') {
    return std::string(1, static_cast<char>(key[0] - 'A' + 'a'));
  }
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key;
  // Two characters at least leave a digit text that is not empty for stoi, and "F" alone was
  // already taken as a letter. The limit of two digits keeps stoi in range.
  if (key.size() >= 2 && key[0] == 'F') {
    const std::string digits = key.substr(1);
    if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() <= 2) {
      const int n = std::stoi(digits);
      // "F0", "F05" and "F13" fail here and then miss the table too, so they give none.
      if (n >= 1 && n <= 12 && digits[0] != '0') return key;
    }
  }
  const auto it = named.find(key);
  return it == named.end() ? std::nullopt : std::optional(it->second);
}

struct Parsed {
  // Already renamed for the target, in the order they were typed.
  std::vector<std::string> mods;
  std::string key;
};

// Modifiers renamed through `mods`, each once, then one known key.
std::optional<Parsed> parse(std::string_view text, const std::map<std::string, std::string>& mods) {
  const auto parts = split(text);
  // At least one modifier is required: "Space" alone is a single part and gives none, as does
  // "Control+" with its empty key.
  if (parts.size() < 2 || parts.back().empty()) return std::nullopt;
  Parsed out;
  std::set<std::string> seen;
  for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
    const auto it = mods.find(parts[i]);
    // Duplicates are judged by the renamed modifier, so "Control+Control+A" is refused as a whole.
    if (it == mods.end() || !seen.insert(it->second).second) return std::nullopt;
    out.mods.push_back(it->second);
  }
  const auto key = key_of(parts.back());
  if (!key) return std::nullopt;
  out.key = *key;
  return out;
}

// With the chord table, "Ctrl+Shift+Space" becomes the modifiers Control and Shift and the key
// space, then "<Control><Shift>space".
std::optional<std::string> convert(std::string_view text,
                                   const std::map<std::string, std::string>& mods) {
  const auto parsed = parse(text, mods);
  if (!parsed) return std::nullopt;
  std::string out;
  for (const auto& m : parsed->mods) out += "<" + m + ">";
  return out + parsed->key;
}

}  // namespace

std::optional<std::string> gtk_accelerator(std::string_view accelerator) {
  static const std::map<std::string, std::string> mods = {
      {"Control", "Control"}, {"Alt", "Alt"}, {"Shift", "Shift"}, {"Super", "Super"}};
  return convert(accelerator, mods);
}

// This table knows "Ctrl" and "Meta" where the accelerator table has "Control" and "Super", so a
// text in the other spelling gives none.
std::optional<std::string> gtk_accelerator_of_chord(std::string_view chord) {
  static const std::map<std::string, std::string> mods = {
      {"Ctrl", "Control"}, {"Alt", "Alt"}, {"Shift", "Shift"}, {"Meta", "Super"}};
  return convert(chord, mods);
}

// Shares the parsing and key names with the GTK form and differs in the modifier names and the
// joining: "Super+F5" becomes "LOGO+F5".
std::optional<std::string> portal_trigger(std::string_view accelerator) {
  static const std::map<std::string, std::string> mods = {
      {"Control", "CTRL"}, {"Alt", "ALT"}, {"Shift", "SHIFT"}, {"Super", "LOGO"}};
  const auto parsed = parse(accelerator, mods);
  if (!parsed) return std::nullopt;
  std::string out;
  for (const auto& m : parsed->mods) out += m + "+";
  return out + parsed->key;
}

}  // namespace tray
