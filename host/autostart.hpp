// Launch at login: an XDG autostart entry that starts the program hidden.
#pragma once

#include <filesystem>
#include <string>

#include "host/framework/result.hpp"

namespace host {

/// One Exec argument quoted per the Desktop Entry rules.
std::string desktop_exec_quote(const std::string& arg);

/// The entry's text for `executable`, started with "--hidden".
std::string autostart_entry(const std::string& name, const std::filesystem::path& executable);

/// Writes or removes <config>/autostart/<identifier>.desktop.
framework::Result<void, std::string> set_autostart(const std::filesystem::path& config_dir,
                                                   const std::string& identifier,
                                                   const std::filesystem::path& executable,
                                                   bool on);
bool autostart_enabled(const std::filesystem::path& config_dir, const std::string& identifier);

}  // namespace host
