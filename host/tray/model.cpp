// Tray model parsing and checking, kept free of GTK so tables can test it.
#include "host/tray/model.hpp"

#include <algorithm>

#include "host/common/utf8.hpp"

namespace tray {
namespace {

using common::err;

// The refusal messages in validate spell out both limits, 32 and 200, so they change together with
// these.
constexpr std::size_t kMaxItems = 32;
constexpr std::size_t kMaxText = 200;

// Counts characters, not bytes: "aع" is three bytes but counts as 2. Where no sequence length is
// found, one byte is stepped over and counted as one, so the loop always moves forward.
std::size_t scalar_count(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t len = common::utf8::sequence_length(text, i);
    i += len == 0 ? 1 : len;
    ++n;
  }
  return n;
}

common::Result<std::string, std::string> text_at(const nlohmann::json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end()) return err(std::string("missing field `") + key + "`");
  if (!it->is_string()) return err(std::string("`") + key + "` must be a string");
  return it->get<std::string>();
}

common::Result<bool, std::string> flag_at(const nlohmann::json& o, const char* key) {
  const auto it = o.find(key);
  if (it == o.end()) return err(std::string("missing field `") + key + "`");
  if (!it->is_boolean()) return err(std::string("`") + key + "` must be a boolean");
  return it->get<bool>();
}

// Checks shape only: required keys and their types. Whether an id is known or a label too long is
// left to validate.
common::Result<TrayItem, std::string> parse_item(const nlohmann::json& v) {
  if (!v.is_object()) return err(std::string("a tray item must be an object"));
  auto kind = text_at(v, "kind");
  if (!kind) return err(kind.error());
  TrayItem item;
  // A new TrayItem is already a separator, so the defaults are returned and other keys on it go
  // unread.
  if (kind.value() == "separator") return item;
  if (kind.value() != "item" && kind.value() != "check") {
    return err("unknown tray item kind `" + kind.value() + "`");
  }
  item.kind = kind.value() == "item" ? ItemKind::item : ItemKind::check;
  auto id = text_at(v, "id");
  if (!id) return err(id.error());
  auto label = text_at(v, "label");
  if (!label) return err(label.error());
  auto enabled = flag_at(v, "enabled");
  if (!enabled) return err(enabled.error());
  item.id = id.value();
  item.label = label.value();
  item.enabled = enabled.value();
  // "checked" is required on a check and unread on a plain item; a hint is read on a plain item
  // only, where null means the same as no hint.
  if (item.kind == ItemKind::check) {
    auto checked = flag_at(v, "checked");
    if (!checked) return err(checked.error());
    item.checked = checked.value();
  } else if (const auto hint = v.find("hint"); hint != v.end() && !hint->is_null()) {
    if (!hint->is_string()) return err(std::string("`hint` must be a string"));
    item.hint = hint->get<std::string>();
  }
  return item;
}

}  // namespace

const std::vector<std::string>& action_ids() {
  // Built on the first call and kept for the life of the process, so the returned reference stays
  // valid.
  static const std::vector<std::string> ids = {"addTask", "show",  "compact",
                                               "timer",   "stickyNext", "syncNow",
                                               "pauseNotifications", "about", "quit"};
  return ids;
}

// Both accepted forms are reduced to the same three values first, so the checks after that are
// shared. The array form goes by position: ["Nivora", "rtl", [...]] gives tooltip, dir and items.
common::Result<TrayModel, std::string> parse_model(const nlohmann::json& value) {
  nlohmann::json tooltip, dir, items;
  if (value.is_array()) {
    if (value.size() != 3) return err(std::string("a tray model array has three elements"));
    tooltip = value[0], dir = value[1], items = value[2];
  } else if (value.is_object()) {
    for (const char* key : {"tooltip", "dir", "items"}) {
      if (!value.contains(key)) return err(std::string("missing field `") + key + "`");
    }
    tooltip = value["tooltip"], dir = value["dir"], items = value["items"];
  } else {
    return err(std::string("the tray model must be an object"));
  }
  if (!tooltip.is_string()) return err(std::string("`tooltip` must be a string"));
  // A dir that is not a string equals neither text, so it needs no type check of its own.
  if (dir != "ltr" && dir != "rtl") return err(std::string("`dir` must be \"ltr\" or \"rtl\""));
  if (!items.is_array()) return err(std::string("`items` must be an array"));
  TrayModel model{tooltip.get<std::string>(), dir == "rtl", {}};
  for (const auto& v : items) {
    auto item = parse_item(v);
    // One bad item refuses the whole model; no partial menu is returned.
    if (!item) return err(item.error());
    model.items.push_back(std::move(item.value()));
  }
  return model;
}

common::Result<void, host::CmdError> TrayModel::validate() const {
  const auto refuse = [](const char* message) {
    return common::Result<void, host::CmdError>(host::CmdError{"invalidArgument", message});
  };
  // Separators count towards the limit: a lone separator passes and 33 of them are refused.
  if (items.empty() || items.size() > kMaxItems) {
    return refuse("the tray model needs between 1 and 32 items");
  }
  const auto& ids = action_ids();
  for (const auto& item : items) {
    // Separators carry no id or label, so the rules below would wrongly refuse them.
    if (item.kind == ItemKind::separator) continue;
    // The match is exact, case included: "show" is known, "Show" is not.
    if (std::find(ids.begin(), ids.end(), item.id) == ids.end()) {
      return refuse("an item has an unknown action id");
    }
    const std::size_t n = scalar_count(item.label);
    if (n == 0 || n > kMaxText) return refuse("an item needs a label of at most 200 characters");
    // Only the upper limit applies to a hint; unlike a label, it may be empty.
    if (item.hint && scalar_count(*item.hint) > kMaxText) return refuse("a hint is too long");
  }
  return {};
}

std::vector<MenuRow> menu_rows(const std::optional<TrayModel>& model) {
  // Before the main window has sent a model, the menu still offers a way to show it.
  if (!model) return {MenuRow{ItemKind::item, "show", "Nivora", "", false, true}};
  std::vector<MenuRow> rows;
  for (const auto& item : model->items) {
    // The values follow MenuRow's field order, with checked before enabled; both are bool, so a
    // swap would still compile. A missing hint becomes an empty text.
    MenuRow row{item.kind, item.id, item.label, item.hint.value_or(""), item.checked, item.enabled};
    rows.push_back(std::move(row));
  }
  return rows;
}

}  // namespace tray
