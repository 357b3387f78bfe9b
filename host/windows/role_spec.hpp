// The size, limits and flags each role window opens with.
#pragma once

#include <optional>
#include <utility>

#include "host/windows/labels.hpp"

namespace windows {

/// Sizes in logical pixels.
struct RoleSpec {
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
  Role role = Role::main;
};

/// The role's spec from the constants table, read at each call. A missing
/// row throws k::FatalError.
RoleSpec role_spec(Role role);

/// The smallest inner size a built window gets: (minW, height) with a fixed
/// height, else the spec's minimum.
std::optional<std::pair<double, double>> min_inner_size(const RoleSpec& spec);
/// (maxW, height) when the spec has a largest width.
std::optional<std::pair<double, double>> max_inner_size(const RoleSpec& spec);

}  // namespace windows
