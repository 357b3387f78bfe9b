// The menu surface's records: the owner's request, the payload it carries,
// the surface's selection, and every check the host applies to them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/common/result.hpp"
#include "host/windows/labels.hpp"

namespace windows {

/// The rectangle beside which the menu opens, logical pixels of the owner.
struct PopupAnchor {
  double x = 0;
  double y = 0;
  double width = 0;
  double height = 0;
};

struct PopupSurfaceRequest {
  std::string request_id;
  std::string owner;
  PopupAnchor anchor;
  double width = 0;
  double height = 0;
  UiDir dir = UiDir::ltr;
  nlohmann::json payload;
};

struct PopupSelection {
  std::uint64_t index = 0;
  std::string level;
  std::optional<std::string> submenu_id;
};

/// An object of the seven keys (extra keys ignored) or an array of seven.
common::Result<PopupSurfaceRequest, std::string> read_popup_request(const nlohmann::json& v);
nlohmann::ordered_json to_json(const PopupSurfaceRequest& r);

/// An object (index and level required) or an array of three.
common::Result<PopupSelection, std::string> read_popup_selection(const nlohmann::json& v);
/// {"index", "level"} and "submenuId" only when held.
nlohmann::ordered_json to_json(const PopupSelection& s);

/// UTF-16 units of UTF-8 text, counted from its bytes.
std::size_t utf16_units(std::string_view utf8);

/// The request check: ids, anchor, size, then the payload.
bool validate_popup_request(const PopupSurfaceRequest& r);
bool popup_payload_valid(const nlohmann::json& payload, const std::string& request_id, UiDir dir);
bool popup_entries_valid(const nlohmann::json& value);
bool popup_submenu_valid(const nlohmann::json& value);
/// Whether `s` names a selectable row of `payload`.
bool popup_selection_valid(const nlohmann::json& payload, const PopupSelection& s);

}  // namespace windows
