// The first frame of a new window: its background colour and language,
// kept in "first-frame.json" in the data root.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "host/cmd_error.hpp"
#include "host/framework/result.hpp"
#include "host/framework/window.hpp"

namespace first_frame {

struct FirstFrame {
  std::string bg;
  std::optional<std::string> lang;
};

struct Defaults {
  framework::Rgb light;
  framework::Rgb dark;
};

/// "#rrggbb" in either case, exactly seven bytes; none otherwise.
std::optional<framework::Rgb> parse_hex(std::string_view text);

/// Reads a record from JSON text: an object with "bg" (string) and an
/// optional "lang" (string or null), or the array [bg, lang]. Other members
/// are ignored; a duplicate member, a missing "bg" or a wrong type gives none.
std::optional<FirstFrame> parse_record(std::string_view text);

/// The file's record; none for a missing, unreadable or unparsable file.
std::optional<FirstFrame> read_first_frame(const std::filesystem::path& root);

/// Checks bg then lang, then writes the file whole (creating the root).
framework::Result<void, host::CmdError> write_first_frame(const std::filesystem::path& root,
                                                          const FirstFrame& frame);

std::optional<std::string> default_theme_id(std::string_view catalogue);
std::optional<std::string> bg_of_mode(std::string_view css, std::string_view theme,
                                      std::string_view mode);
/// From the compiled-in design data; a defect there ends the process.
Defaults defaults();

/// What a new window starts with.
struct WindowStart {
  framework::Rgb background;
  std::string lang;  // "en" or "ar"
};
/// "ar" for an Arabic locale in any common spelling ("ar", "AR-sa",
/// "ar_EG.UTF-8", "ar@latin"), else "en"; "arn" is not Arabic.
std::string language_of_locale(std::string_view locale);
/// The stored record decides the background and, when it names "en" or "ar",
/// the language; otherwise the language follows `locale` (the system's), so
/// the first paint agrees with the page's own choice on a first run.
WindowStart window_start(const std::optional<std::filesystem::path>& root,
                         const std::optional<std::string>& locale);

}  // namespace first_frame
