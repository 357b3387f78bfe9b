// The system opener over GIO's default handlers.
#include "host/framework/opener.hpp"

#include <gio/gio.h>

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

}  // namespace

std::unique_ptr<Opener> make_system_opener() { return std::make_unique<GioOpener>(); }

}  // namespace framework
