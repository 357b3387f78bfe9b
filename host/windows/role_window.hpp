// The size, limits and flags each role window opens with.
#pragma once

#include <optional>
#include <utility>

#include "host/windows/labels.hpp"

namespace windows {

/// Sizes in logical pixels.
struct RoleWindow {
  double width = 0;
  double height = 0;
  std::optional<std::pair<double, double>> min_size;
  std::optional<double> max_width;  // the largest height is then `height`
  bool resizable = false;
  bool maximizable = false;
  bool minimizable = false;
  bool always_on_top = false;
  bool honour_keep_on_top = false;
  bool fixed_height = false;  // the smallest height is `height`
  bool skip_taskbar = false;
  Role role = Role::main;
};

/// The role's window from the constants table, read at each call. A missing
/// row throws k::FatalError.
RoleWindow role_window(Role role);

/// The smallest inner size a built window gets: (minW, height) with a fixed
/// height, else the role's minimum.
std::optional<std::pair<double, double>> min_inner_size(const RoleWindow& role);
/// (maxW, height) when the role has a largest width.
std::optional<std::pair<double, double>> max_inner_size(const RoleWindow& role);

}  // namespace windows
