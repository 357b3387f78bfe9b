// The records the window commands exchange with pages, and their JSON forms.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/common/result.hpp"
#include "host/windows/labels.hpp"

namespace windows {

/// The JSON type's name as the readers' errors give it ("null", "number", …).
std::string type_name(const nlohmann::json& v);

/// The members of a record in table order, from an object (extra keys
/// ignored, absent ones null) or an array of exactly `keys.size()` elements.
common::Result<std::vector<nlohmann::json>, std::string> members(
    const nlohmann::json& v, const char* record, const std::vector<const char*>& keys);

struct WindowOpenRequest {
  Role role = Role::main;
  std::optional<std::string> id;  // none for absent, null (and empty, for labels)
  std::string title;
  bool focus = false;
  std::optional<bool> keep_on_top;
  UiDir ui_dir = UiDir::ltr;
  bool operator==(const WindowOpenRequest&) const = default;
};

struct OpenedWindow {
  std::string label;
  bool created = false;
};

/// Content height and optional width bounds, in logical pixels.
struct FitHeight {
  double height = 0;
  std::optional<double> min_width;
  std::optional<double> max_width;
};

enum class SnapMode { snap, release };

/// In tie-break order.
enum class Edge { left, right, top, bottom };

std::string_view edge_name(Edge edge);

/// Reads a request from an object (exact keys, extra keys ignored) or a
/// six-element array (role, id, title, focus, keepOnTop, uiDir). Fails with
/// the reader's text naming the key, type, value or element count.
common::Result<WindowOpenRequest, std::string> read_open_request(const nlohmann::json& v);
/// All six keys in table order; absent id and keepOnTop as null.
nlohmann::ordered_json to_json(const WindowOpenRequest& req);

/// {"label", "created"} in that order.
nlohmann::ordered_json to_json(const OpenedWindow& opened);

/// Reads {"height", "minWidth"?, "maxWidth"?} or a three-element array.
common::Result<FitHeight, std::string> read_fit_height(const nlohmann::json& v);

/// "snap" or "release", as a string or a one-key object holding null.
common::Result<SnapMode, std::string> read_snap_mode(const nlohmann::json& v);

/// {"edge": name or null}.
nlohmann::ordered_json snap_result(std::optional<Edge> edge);

}  // namespace windows
