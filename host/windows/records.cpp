// JSON forms of the window records: exact keys, enumerations as a name or
// a one-key object, records as objects or fixed-length arrays.
#include "host/windows/records.hpp"

#include <array>
#include <functional>

namespace windows {
namespace {

using Text = common::Result<std::string, std::string>;

// An enumeration's name: the string itself, or the only key of an object whose value is null.
Text variant_name(const nlohmann::json& v, const char* what) {
  if (v.is_string()) return v.get<std::string>();
  // The size test comes before begin(), so an empty object is never dereferenced. {"timer":null}
  // gives "timer", while {"timer":1} and a two-key object fall through to the type error.
  if (v.is_object() && v.size() == 1 && v.begin().value().is_null()) return v.begin().key();
  return common::err("invalid type: " + type_name(v) + ", expected " + what);
}

// The errors here carry no key; read_open_request puts "role: " in front of them.
common::Result<Role, std::string> read_role(const nlohmann::json& v) {
  auto name = variant_name(v, "enum Role");
  if (!name) return common::err(name.error());
  if (auto role = role_named(name.value())) return *role;
  return common::err("unknown variant `" + name.value() + "`");
}

// The match is exact, so "RTL" is refused as an unknown variant.
common::Result<UiDir, std::string> read_ui_dir(const nlohmann::json& v) {
  auto name = variant_name(v, "enum UiDir");
  if (!name) return common::err(name.error());
  if (name.value() == "ltr") return UiDir::ltr;
  if (name.value() == "rtl") return UiDir::rtl;
  return common::err("unknown variant `" + name.value() + "`, expected `ltr` or `rtl`");
}

std::string wrong_type(const char* key, const nlohmann::json& v, const char* expected) {
  return std::string(key) + ": invalid type: " + type_name(v) + ", expected " + expected;
}

}  // namespace

std::string type_name(const nlohmann::json& v) {
  if (v.is_null()) return "null";
  if (v.is_boolean()) return "boolean";
  if (v.is_number()) return "number";
  if (v.is_string()) return "string";
  if (v.is_array()) return "array";
  return "object";
}

// The members of a record as one list in table order, from either form.
common::Result<std::vector<nlohmann::json>, std::string> members(
    const nlohmann::json& v, const char* record, const std::vector<const char*>& keys) {
  const std::size_t n = keys.size();
  // Every slot starts as null, so a key the object lacks stays null. A caller that must tell an
  // absent key from an explicit null has to look at the original value again.
  std::vector<nlohmann::json> out(n);
  if (v.is_array()) {
    // An array must have exactly n elements, since its values are matched to keys by position
    // alone. Too few and too many elements give different messages.
    if (v.size() < n) {
      return common::err("invalid length " + std::to_string(v.size()) + ", expected struct " +
                         record + " with " + std::to_string(n) + " elements");
    }
    if (v.size() > n) {
      return common::err("invalid length " + std::to_string(v.size()) +
                         ", expected fewer elements in array");
    }
    for (std::size_t i = 0; i < n; ++i) out[i] = v[i];
    return out;
  }
  if (!v.is_object()) {
    return common::err("invalid type: " + type_name(v) + ", expected struct " + record);
  }
  for (std::size_t i = 0; i < n; ++i) {
    // Only the listed keys are looked up, which is why extra keys in an object have no effect.
    if (auto it = v.find(keys[i]); it != v.end()) out[i] = *it;
  }
  return out;
}

std::string_view edge_name(Edge edge) {
  // The enum value is the index, so the names must stay in the order in which Edge declares its
  // enumerators. The returned view points at a string literal and so stays valid.
  static constexpr std::array<std::string_view, 4> kNames = {"left", "right", "top", "bottom"};
  return kNames[static_cast<std::size_t>(edge)];
}

// Both input forms are first brought into the same six slots by members(), so the indexes below
// follow the key list given here. Missing members are checked before any type is, then the slots
// are read in order and the first failure is returned.
common::Result<WindowOpenRequest, std::string> read_open_request(const nlohmann::json& v) {
  auto got =
      members(v, "WindowOpenRequest", {"role", "id", "title", "focus", "keepOnTop", "uiDir"});
  if (!got) return common::err(got.error());
  const auto& m = got.value();
  // Missing required members are named one at a time, in this order.
  const std::array<std::pair<std::size_t, const char*>, 4> required = {
      {{0, "role"}, {2, "title"}, {3, "focus"}, {5, "uiDir"}}};
  for (const auto& [i, key] : required) {
    // A null slot counts as missing unless the object really holds the key. {"title":null}
    // therefore passes here and fails later as a wrong type, whereas an array with null in slot 2
    // reports "missing field `title`".
    if (m[i].is_null() && !(v.is_object() && v.contains(key))) {
      return common::err(std::string("missing field `") + key + "`");
    }
  }
  WindowOpenRequest req;
  auto role = read_role(m[0]);
  if (!role) return common::err("role: " + role.error());
  req.role = role.value();
  // Null, whether given or filled in for an absent key, leaves the optional id empty; any other
  // non-string is an error.
  if (m[1].is_string()) {
    req.id = m[1].get<std::string>();
  } else if (!m[1].is_null()) {
    return common::err(wrong_type("id", m[1], "a string or null"));
  }
  if (!m[2].is_string()) return common::err(wrong_type("title", m[2], "a string"));
  req.title = m[2].get<std::string>();
  if (!m[3].is_boolean()) return common::err(wrong_type("focus", m[3], "a boolean"));
  req.focus = m[3].get<bool>();
  if (m[4].is_boolean()) {
    req.keep_on_top = m[4].get<bool>();
  } else if (!m[4].is_null()) {
    return common::err(wrong_type("keepOnTop", m[4], "a boolean or null"));
  }
  auto dir = read_ui_dir(m[5]);
  if (!dir) return common::err("uiDir: " + dir.error());
  req.ui_dir = dir.value();
  return req;
}

// An ordered_json keeps keys in the order they are assigned, so the order of these statements is
// the order of the output.
nlohmann::ordered_json to_json(const WindowOpenRequest& req) {
  nlohmann::ordered_json out;
  out["role"] = role_name(req.role);
  // Both branches are spelled as ordered_json because the conditional needs one common type; a
  // default-constructed one is null.
  out["id"] = req.id ? nlohmann::ordered_json(*req.id) : nlohmann::ordered_json();
  out["title"] = req.title;
  out["focus"] = req.focus;
  out["keepOnTop"] =
      req.keep_on_top ? nlohmann::ordered_json(*req.keep_on_top) : nlohmann::ordered_json();
  out["uiDir"] = req.ui_dir == UiDir::rtl ? "rtl" : "ltr";
  return out;
}

nlohmann::ordered_json to_json(const OpenedWindow& opened) {
  nlohmann::ordered_json out;
  out["label"] = opened.label;
  out["created"] = opened.created;
  return out;
}

common::Result<FitHeight, std::string> read_fit_height(const nlohmann::json& v) {
  auto got = members(v, "FitHeight", {"height", "minWidth", "maxWidth"});
  if (!got) return common::err(got.error());
  const auto& m = got.value();
  // The same rule as for open requests: an explicit null in an object goes on to the type error, a
  // null in an array counts as missing.
  if (m[0].is_null() && !(v.is_object() && v.contains("height"))) {
    return common::err(std::string("missing field `height`"));
  }
  if (!m[0].is_number()) return common::err(wrong_type("height", m[0], "a number"));
  FitHeight fit{m[0].get<double>(), std::nullopt, std::nullopt};
  // The pointers aim into the local fit, so the loop fills its limits in place before it is
  // returned. Slot 0 is the height, hence the i + 1 below.
  const std::array<std::pair<const char*, std::optional<double>*>, 2> limits = {
      {{"minWidth", &fit.min_width}, {"maxWidth", &fit.max_width}}};
  for (std::size_t i = 0; i < limits.size(); ++i) {
    const auto& given = m[i + 1];
    if (given.is_number()) {
      *limits[i].second = given.get<double>();
    } else if (!given.is_null()) {
      return common::err(wrong_type(limits[i].first, given, "a number or null"));
    }
  }
  return fit;
}

common::Result<SnapMode, std::string> read_snap_mode(const nlohmann::json& v) {
  auto name = variant_name(v, "enum SnapMode");
  if (!name) return common::err(name.error());
  if (name.value() == "snap") return SnapMode::snap;
  if (name.value() == "release") return SnapMode::release;
  return common::err("unknown variant `" + name.value() + "`, expected `snap` or `release`");
}

// The key is written even without an edge, giving {"edge":null} rather than an empty object.
nlohmann::ordered_json snap_result(std::optional<Edge> edge) {
  nlohmann::ordered_json out;
  out["edge"] = edge ? nlohmann::ordered_json(edge_name(*edge)) : nlohmann::ordered_json();
  return out;
}

}  // namespace windows
