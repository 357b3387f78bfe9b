// The system opener over GIO's default handlers.
#include "host/framework/opener.hpp"

#include <gio/gio.h>
#include <unistd.h>

#include "host/common/regular_file.hpp"

namespace framework {
namespace {

class GioOpener final : public Opener {
 public:
  Result<void, std::string> open_url(const std::string& url) override {
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch_default_for_uri(url.c_str(), nullptr, &error)) {
      return err(std::string(error ? error->message : "no handler"));
    }
    return {};
  }
};

// Types whose default handler may run the file: programs, installers,
// launchers and scripts. GIO counts every text file as possibly executable,
// which would keep notes and tables from ever opening, so text types count
// only when they name a script.
constexpr const char* kRunnableTypes[] = {
    "application/x-executable", "application/x-sharedlib", "application/x-desktop",
    "application/x-shellscript", "application/x-csh", "application/x-perl", "application/x-ruby",
    "application/x-php", "text/x-python", "text/x-python3", "text/x-tcl",
    "application/x-ms-dos-executable", "application/x-msdownload", "application/x-msi",
    "application/x-ms-shortcut", "application/x-java-archive", "application/vnd.appimage",
};

// Only a regular file is read: a FIFO under an attachment's name would hold the caller.
bool starts_with_shebang(const std::string& path) {
  auto fd = common::open_regular(path);
  if (!fd) return false;
  char head[2] = {};
  return ::read(fd.value().get(), head, 2) == 2 && head[0] == '#' && head[1] == '!';
}

}  // namespace

bool could_run(const std::string& path) {
  if (::access(path.c_str(), X_OK) == 0) return true;
  const auto dot = path.find_last_of('.');
  if (dot != std::string::npos && g_ascii_strcasecmp(path.c_str() + dot, ".desktop") == 0) {
    return true;
  }
  g_autoptr(GFile) file = g_file_new_for_path(path.c_str());
  g_autoptr(GFileInfo) info = g_file_query_info(file, G_FILE_ATTRIBUTE_STANDARD_CONTENT_TYPE,
                                                G_FILE_QUERY_INFO_NONE, nullptr, nullptr);
  // A type that cannot be told is not handed to a handler either.
  const char* type = info ? g_file_info_get_content_type(info) : nullptr;
  if (type == nullptr || starts_with_shebang(path)) return true;
  for (const char* runnable : kRunnableTypes) {
    if (g_content_type_is_a(type, runnable)) return true;
  }
  return g_content_type_can_be_executable(type) && !g_content_type_is_a(type, "text/plain");
}

std::string file_uri(const std::string& path) {
  g_autofree gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
  return uri ? std::string(uri) : std::string();
}

std::unique_ptr<Opener> make_system_opener() { return std::make_unique<GioOpener>(); }

}  // namespace framework
