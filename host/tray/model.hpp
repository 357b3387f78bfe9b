// The status item's menu model as the main window sends it: parsed, checked,
// and turned into the rows of the menu the host shows.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/cmd_error.hpp"
#include "host/common/result.hpp"

namespace tray {

enum class ItemKind { item, check, separator };

struct TrayItem {
  ItemKind kind = ItemKind::separator;
  std::string id;
  std::string label;
  std::optional<std::string> hint;
  bool checked = false;
  bool enabled = true;
  bool operator==(const TrayItem&) const = default;
};

struct TrayModel {
  std::string tooltip;
  bool rtl = false;
  std::vector<TrayItem> items;
  bool operator==(const TrayModel&) const = default;

  /// The first rule the model breaks, as an "invalidArgument" error.
  common::Result<void, host::CmdError> validate() const;
};

/// The action ids the menu may carry, in menu order.
const std::vector<std::string>& action_ids();

/// Reads {"tooltip","dir","items"} (other keys ignored) or the three as an array.
common::Result<TrayModel, std::string> parse_model(const nlohmann::json& value);

/// One row of the menu the host builds: a separator has an empty label.
struct MenuRow {
  ItemKind kind = ItemKind::separator;
  std::string id;
  std::string label;
  std::string accel_text;  // the hint, shown where a shortcut would be
  bool checked = false;
  bool enabled = true;
  bool operator==(const MenuRow&) const = default;
};

/// The rows of the menu: the model's, or before any model one "Show Nivora" row.
std::vector<MenuRow> menu_rows(const std::optional<TrayModel>& model);

}  // namespace tray
