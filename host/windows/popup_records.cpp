// The menu surface's records and checks. The checks answer true or false and
// report nothing: the commands that call them own the errors.
#include "host/windows/popup_records.hpp"

#include <array>
#include <cmath>
#include <vector>

#include "host/windows/records.hpp"

namespace windows {
namespace {

using json = nlohmann::json;

// Ids are limited in UTF-8 bytes, texts in UTF-16 units as utf16_units counts them, so the two
// limits are not interchangeable.
constexpr std::size_t kIdBytes = 128;
constexpr std::size_t kTextUnits = 2048;
constexpr std::size_t kMaxEntries = 128;
constexpr std::size_t kPayloadBytes = 65536;
constexpr double kAnchorReach = 100000;
constexpr double kMaxSize = 16384;

std::string wrong(const char* key, const json& v, const char* expected) {
  return std::string(key) + ": invalid type: " + type_name(v) + ", expected " + expected;
}

// Members of an object form that were not given at all are named; an array has them all.
common::Result<std::vector<json>, std::string> required(const json& v, const char* record,
                                                         const std::vector<const char*>& keys,
                                                         std::size_t optional_from) {
  auto got = members(v, record, keys);
  if (!got) return got;
  // Only the object form can leave a name out. Keys from position optional_from on may be missing:
  // PopupSelection passes 2, so index and level are required and submenuId is not.
  if (v.is_object()) {
    for (std::size_t i = 0; i < keys.size() && i < optional_from; ++i) {
      if (!v.contains(keys[i])) return common::err(std::string("missing field `") + keys[i] + "`");
    }
  }
  return got;
}

common::Result<double, std::string> number(const char* key, const json& v) {
  if (!v.is_number()) return common::err(wrong(key, v, "a number"));
  return v.get<double>();
}

// Every error gets the prefix "anchor: ", so the caller can pass it on unchanged and the message
// still tells this width from the request's own.
common::Result<PopupAnchor, std::string> read_anchor(const json& v) {
  auto got = required(v, "PopupAnchor", {"x", "y", "width", "height"}, 4);
  if (!got) return common::err("anchor: " + got.error());
  const auto& m = got.value();
  // The order must match the names given to required, because m is read by position, and the order
  // of PopupAnchor's members in the return.
  const std::array<const char*, 4> keys = {"x", "y", "width", "height"};
  std::array<double, 4> out{};
  for (std::size_t i = 0; i < 4; ++i) {
    auto n = number(keys[i], m[i]);
    if (!n) return common::err("anchor: " + n.error());
    out[i] = n.value();
  }
  return PopupAnchor{out[0], out[1], out[2], out[3]};
}

bool text_within(const json& v, std::size_t max_units) {
  // The type is tested first because get_ref throws on a value that is not a string.
  return v.is_string() && utf16_units(v.get_ref<const std::string&>()) <= max_units;
}

bool text_between(const json& v, std::size_t min_units, std::size_t max_units) {
  return text_within(v, max_units) && utf16_units(v.get_ref<const std::string&>()) >= min_units;
}

// A missing key and a value that is not a boolean both count as false.
bool is_true(const json& o, const char* key) {
  const auto it = o.find(key);
  return it != o.end() && it->is_boolean() && it->get<bool>();
}

bool is_kind(const json& e, const char* kind) {
  const auto it = e.find("kind");
  return it != e.end() && it->is_string() && it->get_ref<const std::string&>() == kind;
}

// Headers with "sub" do not count as openers here, and neither do disabled items, which therefore
// need no submenu.
bool enabled_opener(const json& e) {
  return e.is_object() && is_kind(e, "item") && is_true(e, "sub") && !is_true(e, "disabled");
}

bool one_of(const json& v, std::initializer_list<const char*> values) {
  if (!v.is_string()) return false;
  const auto& s = v.get_ref<const std::string&>();
  for (const char* value : values) {
    if (s == value) return true;
  }
  return false;
}

// An unknown name is refused, so a new entry member has to be added to one of these lists before a
// menu can use it. The kind and label pass here because entry_valid has already checked them.
bool entry_member_valid(const std::string& name, const json& v) {
  static const std::array<const char*, 7> kText = {"icon", "dot", "act", "arg", "hint", "reason",
                                                   "submenuId"};
  static const std::array<const char*, 8> kFlags = {"sub",     "radio",    "danger",    "checked",
                                                    "disabled", "hintText", "singleKey", "describeHint"};
  if (name == "kind" || name == "label") return true;
  for (const char* k : kText) {
    if (name == k) return text_within(v, kTextUnits);
  }
  for (const char* k : kFlags) {
    if (name == k) return v.is_boolean();
  }
  if (name == "priority") return one_of(v, {"do", "schedule", "delegate", "drop", "none"});
  return false;
}

bool entry_valid(const json& e) {
  if (!e.is_object()) return false;
  const auto kind = e.find("kind");
  if (kind == e.end() || !kind->is_string()) return false;
  // A separator carries its kind and nothing else; even a label makes it invalid.
  if (is_kind(e, "separator")) return e.size() == 1;
  if (!is_kind(e, "item") && !is_kind(e, "header")) return false;
  const auto label = e.find("label");
  if (label == e.end() || !text_within(*label, kTextUnits)) return false;
  for (const auto& [name, value] : e.items()) {
    if (!entry_member_valid(name, value)) return false;
  }
  return true;
}

// Written without fraction or exponent: 2.0 is not an index.
bool is_json_index(const json& v) {
  // A non-negative integer may be stored as signed, for instance when the value was built from an
  // int in C++, so both integer forms are accepted. A negative one fails the second test.
  return v.is_number_unsigned() || (v.is_number_integer() && v.get<std::int64_t>() >= 0);
}

// The submenu an opener opens: by its submenuId in "submenus", else "submenu".
const json* submenu_of(const json& payload, const json& opener) {
  // An id that is not found gives null and does not fall back to "submenu". The pointer refers
  // into the payload and lasts only as long as the payload is unchanged.
  const auto id = opener.find("submenuId");
  if (id != opener.end() && id->is_string()) {
    const auto subs = payload.find("submenus");
    if (subs == payload.end() || !subs->is_object()) return nullptr;
    const auto it = subs->find(id->get_ref<const std::string&>());
    return it == subs->end() ? nullptr : &*it;
  }
  const auto it = payload.find("submenu");
  return it == payload.end() ? nullptr : &*it;
}

bool submenus_valid(const json& v) {
  if (!v.is_object() || v.size() > kMaxEntries) return false;
  for (const auto& [id, value] : v.items()) {
    if (id.empty() || id.size() > kIdBytes || !popup_submenu_valid(value)) return false;
  }
  return true;
}

bool keycaps_valid(const json& v) {
  // Exactly three members, and the three names found below, together mean that no other key is
  // present.
  if (!v.is_object() || v.size() != 3) return false;
  const auto os = v.find("os");
  const auto single = v.find("singleKeysOff");
  const auto touch = v.find("showOnTouch");
  return os != v.end() && one_of(*os, {"win", "mac", "linux", "other"}) && single != v.end() &&
         single->is_boolean() && touch != v.end() && touch->is_boolean();
}

bool initial_submenu_valid(const json& v, const json& entries) {
  if (!is_json_index(v)) return false;
  const auto i = v.get<std::uint64_t>();
  // The range is tested before the entry is read, since indexing a const array past its end is
  // undefined. The entry must also be an opener that is enabled, not just any row.
  return i < entries.size() && enabled_opener(entries[i]);
}

// Step 9: every key known, and each optional one well formed.
bool optional_members_valid(const json& payload, const json& entries) {
  for (const auto& [key, value] : payload.items()) {
    bool ok = true;
    if (key == "label" || key == "accent") {
      ok = text_within(value, kTextUnits);
    } else if (key == "body") {
      ok = value.is_string() && value.get_ref<const std::string&>() == "quick-add-help";
    } else if (key == "submenu") {
      ok = popup_submenu_valid(value);
    } else if (key == "submenus") {
      ok = submenus_valid(value);
    } else if (key == "initialSubmenu") {
      ok = initial_submenu_valid(value, entries);
    } else if (key == "keycaps") {
      ok = keycaps_valid(value);
    } else {
      // These keys are only recognised here; popup_payload_valid has checked their values before
      // this runs. A key that is not listed fails the whole payload.
      ok = key == "requestId" || key == "locale" || key == "dir" || key == "theme" ||
           key == "mode" || key == "entries";
    }
    if (!ok) return false;
  }
  return true;
}

bool finite_within(double v, double min, double max) { return std::isfinite(v) && v >= min && v <= max; }

}  // namespace

// Counts from the lead bytes alone, without decoding or checking the text. An ASCII letter, a
// two-byte letter and a four-byte emoji are 7 bytes and give 1 + 1 + 2 = 4 units.
std::size_t utf16_units(std::string_view utf8) {
  std::size_t n = 0;
  for (const char c : utf8) {
    const auto b = static_cast<unsigned char>(c);
    // Continuation bytes belong to a character that its lead byte has already counted.
    if (b >= 0x80 && b <= 0xBF) continue;
    // A lead byte from 0xF0 starts a character beyond U+FFFF, which takes a surrogate pair in
    // UTF-16.
    n += b >= 0xF0 ? 2 : 1;
  }
  return n;
}

// Reads types only and stops at the first error. Empty ids, ranges and the payload's content pass
// here and are left to validate_popup_request, so a request that was read is not yet a valid one.
// The positions in m follow the list of names.
common::Result<PopupSurfaceRequest, std::string> read_popup_request(const json& v) {
  auto got = required(v, "PopupSurfaceRequest",
                      {"requestId", "owner", "anchor", "width", "height", "dir", "payload"}, 7);
  if (!got) return common::err(got.error());
  const auto& m = got.value();
  PopupSurfaceRequest r;
  if (!m[0].is_string()) return common::err(wrong("requestId", m[0], "a string"));
  if (!m[1].is_string()) return common::err(wrong("owner", m[1], "a string"));
  r.request_id = m[0].get<std::string>();
  r.owner = m[1].get<std::string>();
  auto anchor = read_anchor(m[2]);
  if (!anchor) return common::err(anchor.error());
  r.anchor = anchor.value();
  auto width = number("width", m[3]);
  if (!width) return common::err(width.error());
  auto height = number("height", m[4]);
  if (!height) return common::err(height.error());
  r.width = width.value();
  r.height = height.value();
  if (!one_of(m[5], {"ltr", "rtl"})) {
    return common::err("dir: unknown variant, expected `ltr` or `rtl`");
  }
  r.dir = m[5].get_ref<const std::string&>() == "rtl" ? UiDir::rtl : UiDir::ltr;
  // Taken as it is, whatever its type; popup_payload_valid is what requires an object.
  r.payload = m[6];
  return r;
}

// Writes the same names that read_popup_request reads, in a fixed order because ordered_json keeps
// the order of insertion.
nlohmann::ordered_json to_json(const PopupSurfaceRequest& r) {
  nlohmann::ordered_json out;
  out["requestId"] = r.request_id;
  out["owner"] = r.owner;
  out["anchor"] = {{"x", r.anchor.x}, {"y", r.anchor.y}, {"width", r.anchor.width},
                   {"height", r.anchor.height}};
  out["width"] = r.width;
  out["height"] = r.height;
  out["dir"] = r.dir == UiDir::rtl ? "rtl" : "ltr";
  out["payload"] = r.payload;
  return out;
}

common::Result<PopupSelection, std::string> read_popup_selection(const json& v) {
  auto got = required(v, "PopupSelection", {"index", "level", "submenuId"}, 2);
  if (!got) return common::err(got.error());
  const auto& m = got.value();
  // Tested before the conversion to unsigned below, which would turn a negative number into a huge
  // index.
  if (!is_json_index(m[0])) return common::err(wrong("index", m[0], "a non-negative integer"));
  if (!m[1].is_string()) return common::err(wrong("level", m[1], "a string"));
  PopupSelection s{m[0].get<std::uint64_t>(), m[1].get<std::string>(), std::nullopt};
  // A null id leaves the selection without one, which popup_selection_valid treats differently
  // from an empty string.
  if (m[2].is_string()) {
    s.submenu_id = m[2].get<std::string>();
  } else if (!m[2].is_null()) {
    return common::err(wrong("submenuId", m[2], "a string or null"));
  }
  return s;
}

nlohmann::ordered_json to_json(const PopupSelection& s) {
  nlohmann::ordered_json out;
  out["index"] = s.index;
  out["level"] = s.level;
  // Without an id the key is left out instead of written as null; the reader accepts that because
  // submenuId is optional.
  if (s.submenu_id) out["submenuId"] = *s.submenu_id;
  return out;
}

// Runs the cheap checks on ids and numbers first and the payload last, since that one serialises
// the whole JSON value.
bool validate_popup_request(const PopupSurfaceRequest& r) {
  if (r.request_id.empty() || r.request_id.size() > kIdBytes) return false;
  if (r.owner.empty() || r.owner.size() > kIdBytes) return false;
  const auto& a = r.anchor;
  if (!finite_within(a.x, -kAnchorReach, kAnchorReach) ||
      !finite_within(a.y, -kAnchorReach, kAnchorReach)) {
    return false;
  }
  // An anchor may have no width or height, as a point does, but the surface may not; finite_within
  // includes both ends, so the next lines exclude zero themselves.
  if (!finite_within(a.width, 0, kMaxSize) || !finite_within(a.height, 0, kMaxSize)) return false;
  if (!finite_within(r.width, 0, kMaxSize) || r.width <= 0) return false;
  if (!finite_within(r.height, 0, kMaxSize) || r.height <= 0) return false;
  return popup_payload_valid(r.payload, r.request_id, r.dir);
}

// The order matters: the size limit comes before the walk through the content, and the entries are
// checked before the openers and optional members that rely on them. The payload repeats the
// request's id and direction, and both must agree with the arguments.
bool popup_payload_valid(const json& payload, const std::string& request_id, UiDir dir) {
  if (!payload.is_object()) return false;
  // The size is that of the compact text in bytes. The replace handler keeps invalid UTF-8 from
  // throwing, as the default one would, so the answer stays true or false.
  if (payload.dump(-1, ' ', false, json::error_handler_t::replace).size() > kPayloadBytes) {
    return false;
  }
  const auto id = payload.find("requestId");
  if (id == payload.end() || !id->is_string() || id->get_ref<const std::string&>() != request_id) {
    return false;
  }
  const auto locale = payload.find("locale");
  if (locale == payload.end() || !one_of(*locale, {"en", "ar"})) return false;
  const auto d = payload.find("dir");
  // The only accepted value is the request's own direction, so a menu cannot be placed for one
  // direction and drawn for the other.
  if (d == payload.end() || !one_of(*d, {dir == UiDir::rtl ? "rtl" : "ltr"})) return false;
  for (const char* key : {"theme", "mode"}) {
    const auto it = payload.find(key);
    if (it == payload.end() || !text_between(*it, 1, 128)) return false;
  }
  const auto entries = payload.find("entries");
  if (entries == payload.end() || !popup_entries_valid(*entries)) return false;
  for (const auto& e : *entries) {
    // Only the presence of a submenu is asked here; its shape is checked with the optional members
    // at the end.
    if (enabled_opener(e) && submenu_of(payload, e) == nullptr) return false;
  }
  return optional_members_valid(payload, *entries);
}

// An empty list is valid, and 128 entries are the most allowed.
bool popup_entries_valid(const json& value) {
  if (!value.is_array() || value.size() > kMaxEntries) return false;
  for (const auto& e : value) {
    if (!entry_valid(e)) return false;
  }
  return true;
}

// The label may be missing but the entries may not, and any other key is refused.
bool popup_submenu_valid(const json& value) {
  if (!value.is_object()) return false;
  for (const auto& [key, member] : value.items()) {
    if (key != "label" && key != "entries") return false;
    if (key == "label" && !text_within(member, kTextUnits)) return false;
  }
  const auto entries = value.find("entries");
  if (entries == value.end() || !popup_entries_valid(*entries)) return false;
  // Submenus do not nest: an opener inside one can only be shown disabled.
  for (const auto& e : *entries) {
    // The kind is not asked, so a header marked "sub" must be disabled here as well.
    if (is_true(e, "sub") && !is_true(e, "disabled")) return false;
  }
  return true;
}

// Finds the list the selection points into, then checks the row in it. The shapes are tested again
// on the way, so a payload that did not pass popup_payload_valid gets false for a wrong type on
// this path. An unknown level leaves panel null and fails at the end, as does "parent" together
// with a submenu id.
bool popup_selection_valid(const json& payload, const PopupSelection& s) {
  if (!payload.is_object()) return false;
  const auto entries = payload.find("entries");
  if (entries == payload.end() || !entries->is_array()) return false;
  const json* panel = nullptr;
  if (s.level == "parent" && !s.submenu_id) {
    panel = &*entries;
  } else if (s.level == "sub") {
    for (const auto& e : *entries) {
      if (!e.is_object() || !is_true(e, "sub") || is_true(e, "disabled")) continue;
      const auto id = e.find("submenuId");
      const std::optional<std::string> opener_id =
          id != e.end() && id->is_string() ? std::optional(id->get<std::string>()) : std::nullopt;
      // Two absent ids are equal, so a selection without an id matches the first enabled opener
      // without one. With ids, "a" matches only an opener whose submenuId is "a".
      if (opener_id != s.submenu_id) continue;
      const json* sub = submenu_of(payload, e);
      // The first matching opener decides: if its submenu is missing or malformed, later openers
      // are not tried. The test for "entries" must come before the const lookup below, which
      // requires the key to exist.
      if (!sub || !sub->is_object() || !sub->contains("entries")) return false;
      panel = &(*sub)["entries"];
      break;
    }
  }
  if (!panel || !panel->is_array() || s.index >= panel->size()) return false;
  const json& row = (*panel)[s.index];
  // Only an enabled plain item can be chosen. Separators, headers and openers also occupy an
  // index, so the index counts every row and not just those that can be picked.
  return row.is_object() && is_kind(row, "item") && !is_true(row, "disabled") && !is_true(row, "sub");
}

}  // namespace windows
