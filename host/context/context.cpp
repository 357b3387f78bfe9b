// Building the application context once at start.
#include "host/context/context.hpp"

#include "host/context/csp.hpp"

namespace context {
namespace {

// A filled circle in the brand colour on a transparent square.
WindowIcon make_icon() {
  WindowIcon icon{};
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      const int dx = 2 * x - 31, dy = 2 * y - 31;
      const bool inside = dx * dx + dy * dy <= 30 * 30;
      auto* px = &icon[static_cast<std::size_t>((y * 32 + x) * 4)];
      px[0] = 0x3b, px[1] = 0x5b, px[2] = 0xdb, px[3] = inside ? 255 : 0;
    }
  }
  return icon;
}

}  // namespace

ApplicationContext build_app_context() {
  ApplicationContext ctx;
  ctx.config.csp = release_policy();
  ctx.config.dev_csp = development_policy();
  ctx.icon = make_icon();
  ctx.assets = &embedded_assets();
  ctx.authority = CommandAuthority::resolve();
  return ctx;
}

std::string build_identity_of(const std::string& identifier) {
  const std::string suffix = ".dev";
  const bool dev =
      identifier.size() >= suffix.size() &&
      identifier.compare(identifier.size() - suffix.size(), suffix.size(), suffix) == 0;
  return dev ? "dev" : "release";
}

}  // namespace context
