// The XDG autostart entry, written whole to a temporary file and renamed.
#include "host/autostart.hpp"

#include <fstream>
#include <system_error>

namespace host {
namespace {

std::filesystem::path entry_path(const std::filesystem::path& config_dir,
                                 const std::string& identifier) {
  return config_dir / "autostart" / (identifier + ".desktop");
}

}  // namespace

std::string desktop_exec_quote(const std::string& arg) {
  // The quoting escapes with a backslash, and a key file's string values
  // unescape backslashes first, so each escaping backslash is written twice.
  std::string out = "\"";
  for (char c : arg) {
    if (c == '"' || c == '`' || c == '$') out += "\\\\";
    if (c == '\\') out += "\\\\\\";
    if (c == '%') out += '%';  // field codes are not expanded inside an argument
    out += c;
  }
  return out + "\"";
}

std::string autostart_entry(const std::string& name, const std::filesystem::path& executable) {
  return "[Desktop Entry]\nType=Application\nName=" + name +
         "\nExec=" + desktop_exec_quote(executable.string()) +
         " --hidden\nTerminal=false\nX-GNOME-Autostart-enabled=true\n";
}

framework::Result<void, std::string> set_autostart(const std::filesystem::path& config_dir,
                                                   const std::string& identifier,
                                                   const std::filesystem::path& executable,
                                                   bool on) {
  const auto path = entry_path(config_dir, identifier);
  std::error_code ec;
  if (!on) {
    std::filesystem::remove(path, ec);
    if (ec) return framework::err("remove " + path.string() + ": " + ec.message());
    return {};
  }
  std::filesystem::create_directories(path.parent_path(), ec);
  if (ec) return framework::err("create " + path.parent_path().string() + ": " + ec.message());
  const auto temp = path.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc);
    out << autostart_entry("Nivora", executable);
    if (!out.flush()) return framework::err("write " + temp);
  }
  std::filesystem::rename(temp, path, ec);
  if (ec) return framework::err("rename " + path.string() + ": " + ec.message());
  return {};
}

bool autostart_enabled(const std::filesystem::path& config_dir, const std::string& identifier) {
  std::error_code ec;
  return std::filesystem::exists(entry_path(config_dir, identifier), ec);
}

}  // namespace host
