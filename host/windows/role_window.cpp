// Role windows from the constants table.
#include "host/windows/role_window.hpp"

#include "host/k/k.hpp"
#include "host/windows/kv.hpp"

namespace windows {
namespace {

// The row must hold w, h, minW and minH. No largest width is set here, so max_inner_size gives
// none for these roles.
RoleWindow sized(Role role, const char* row) {
  RoleWindow s;
  s.role = role;
  s.width = kv::at(row, {"w"});
  s.height = kv::at(row, {"h"});
  s.min_size = std::pair{kv::at(row, {"minW"}), kv::at(row, {"minH"})};
  s.resizable = true;
  s.minimizable = true;
  s.honour_keep_on_top = true;
  return s;
}

}  // namespace

RoleWindow role_window(Role role) {
  switch (role) {
    case Role::main: {
      RoleWindow s;
      s.role = role;
      s.width = k::number("desktopDefaultW");
      s.height = k::number("desktopDefaultH");
      s.min_size = std::pair{k::number("desktopMinW"), k::number("desktopMinH")};
      s.resizable = s.maximizable = s.minimizable = s.honour_keep_on_top = true;
      return s;
    }
    // The four sticky roles share one row and differ only in the role they carry.
    case Role::sticky:
    case Role::stickyTask:
    case Role::stickyNext:
    case Role::stickySmart:
      return sized(role, "stickyWin");
    case Role::compact: {
      RoleWindow s = sized(role, "compactWin");
      s.always_on_top = true;
      return s;
    }
    case Role::timer: {
      RoleWindow s;
      s.role = role;
      s.width = k::number("timerWinDefaultW");
      // The opening height is the nested heights.running value. With fixed_height and max_width
      // both set, it serves as the smallest and the largest height, so only the width can vary,
      // from minW to maxW.
      s.height = kv::at("timerWin", {"heights", "running"});
      s.min_size = std::pair{kv::at("timerWin", {"minW"}), kv::at("timerWin", {"minH"})};
      s.max_width = kv::at("timerWin", {"maxW"});
      s.resizable = s.always_on_top = s.honour_keep_on_top = s.fixed_height = s.skip_taskbar = true;
      return s;
    }
    case Role::task:
      return sized(role, "taskWin");
    case Role::capture: {
      RoleWindow s;
      s.role = role;
      s.width = k::number("captureWidthPx");
      s.height = 200;
      s.always_on_top = true;
      return s;
    }
  }
  // Reached only by a value that matches none of the cases above.
  return {};
}

// With a fixed height the second number of min_size is ignored: a minimum of (200, 80) and a
// height of 120 give (200, 120).
std::optional<std::pair<double, double>> min_inner_size(const RoleWindow& role) {
  if (!role.min_size) return std::nullopt;
  return std::pair{role.min_size->first, role.fixed_height ? role.height : role.min_size->second};
}

std::optional<std::pair<double, double>> max_inner_size(const RoleWindow& role) {
  if (!role.max_width) return std::nullopt;
  return std::pair{*role.max_width, role.height};
}

}  // namespace windows
