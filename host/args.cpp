// Argument decoding: exact types, records as objects or arrays.
#include "host/args.hpp"

#include <algorithm>

namespace host {
namespace {

using Decoded = framework::Result<nlohmann::json, std::string>;

// decode and decode_record call each other, so one must be declared ahead; a record member may
// itself be a record.
Decoded decode(const Field& f, const nlohmann::json& v);

Decoded decode_record(const Field& f, const nlohmann::json& v) {
  if (!v.is_object() && !v.is_array()) return framework::err(std::string("expected a record"));
  if (f.members.empty()) return v;
  // A short array is accepted: its missing tail members decode as null. A long one is refused,
  // while unknown object keys are simply dropped.
  if (v.is_array() && v.size() > f.members.size()) {
    return framework::err(std::string("too many record members"));
  }
  nlohmann::json out = nlohmann::json::object();
  for (std::size_t i = 0; i < f.members.size(); ++i) {
    const Field& m = f.members[i];
    // Stays null when the member is absent, so decode alone settles whether that is allowed.
    nlohmann::json given;
    if (v.is_object()) {
      if (v.contains(m.key)) given = v[m.key];
    } else if (i < v.size()) {
      given = v[i];
    }
    auto d = decode(m, given);
    // Each level puts its own key in front, so a frame without bg reads "bg: missing required key"
    // once it reaches decode_args.
    if (!d) return framework::err(m.key + ": " + d.error());
    out[m.key] = d.value();
  }
  return out;
}

Decoded decode(const Field& f, const nlohmann::json& v) {
  // A custom reader decides about null itself (its record names the key).
  if (f.kind == Kind::custom) return f.read(v);
  if (v.is_null()) {
    if (f.optional) return nlohmann::json();
    return framework::err(std::string("missing required key"));
  }
  switch (f.kind) {
    case Kind::string:
      if (v.is_string()) return v;
      return framework::err(std::string("expected a string"));
    case Kind::string_list:
      if (v.is_array() &&
          std::all_of(v.begin(), v.end(), [](const auto& e) { return e.is_string(); })) {
        return v;
      }
      return framework::err(std::string("expected a list of strings"));
    case Kind::number:
      // Integers become doubles, so 320 turns into 320.0; whole numbers beyond 2^53 can lose
      // precision.
      if (v.is_number()) return nlohmann::json(v.get<double>());
      return framework::err(std::string("expected a number"));
    case Kind::boolean:
      if (v.is_boolean()) return v;
      return framework::err(std::string("expected a boolean"));
    case Kind::enumeration:
      if (v.is_string() &&
          std::find(f.values.begin(), f.values.end(), v.get<std::string>()) != f.values.end()) {
        return v;
      }
      return framework::err(std::string("unknown variant"));
    case Kind::record:
      return decode_record(f, v);
    case Kind::custom:
      break;
  }
  return framework::err(std::string("unsupported argument"));
}

}  // namespace

framework::Result<nlohmann::json, std::string> decode_args(const CommandSpec& spec,
                                                           const nlohmann::json& args) {
  nlohmann::json out = nlohmann::json::object();
  for (const Field& f : spec.args) {
    // Arguments that are not an object count as having no keys, so the first required one fails as
    // missing.
    const nlohmann::json given =
        args.is_object() && args.contains(f.key) ? args[f.key] : nlohmann::json();
    auto d = decode(f, given);
    if (!d) {
      return framework::err("invalid args `" + f.key + "` for command `" + spec.name +
                            "`: " + d.error());
    }
    // Every key of the spec is written, null included. Handlers index a const object without
    // checking, and nlohmann leaves that undefined for an absent key.
    out[f.key] = d.value();
  }
  return out;
}

}  // namespace host
