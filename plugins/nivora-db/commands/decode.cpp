// Argument decoding; the texts are ours, the web UI only needs to see a non-DbError.
#include "plugins/nivora-db/commands/decode.hpp"

#include <limits>

namespace nivora_db {

namespace {

Refusal refuse(const char* key, const char* why) {
  return Refusal{std::string("invalid args `") + key + "`: " + why};
}

// Points into args instead of copying, so callers can move the value out. A key holding JSON null
// still gives a non-null pointer, and args that is not an object counts as lacking the key.
nlohmann::json* member(nlohmann::json& args, const char* key) {
  const auto it = args.find(key);
  return it == args.end() ? nullptr : &*it;
}

// nlohmann's parser stores non-negative integers as unsigned, while values built from C++ ints are
// signed, so both forms are accepted. Negative numbers, and floats such as 3.0, give nothing.
std::optional<std::uint64_t> as_u64(const nlohmann::json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  if (value.is_number_integer() && value.get<std::int64_t>() >= 0) {
    return static_cast<std::uint64_t>(value.get<std::int64_t>());
  }
  return std::nullopt;
}

std::optional<std::int64_t> as_i64(const nlohmann::json& value) {
  if (value.is_number_unsigned()) {
    const std::uint64_t u = value.get<std::uint64_t>();
    // 9223372036854775808 arrives as unsigned and is one above the signed maximum; without this
    // check the cast would turn it negative.
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return std::nullopt;
    }
    return static_cast<std::int64_t>(u);
  }
  if (value.is_number_integer()) return value.get<std::int64_t>();
  return std::nullopt;
}

// The exact form is tried first: {"rowsAffected": 2, "minRowsAffected": 1} decodes as exactly 2.
// When rowsAffected is unusable, say -1, minRowsAffected still gets its turn. An empty object, or
// one with neither key usable, is refused.
Arg<std::optional<Expect>> decode_expect(nlohmann::json* value) {
  if (value == nullptr || value->is_null()) return {std::optional<Expect>()};
  if (value->is_object()) {
    if (const auto* n = member(*value, "rowsAffected"); n != nullptr && as_u64(*n)) {
      return {std::optional<Expect>(Expect{Expect::Kind::exact, *as_u64(*n)})};
    }
    if (const auto* n = member(*value, "minRowsAffected"); n != nullptr && as_u64(*n)) {
      return {std::optional<Expect>(Expect{Expect::Kind::at_least, *as_u64(*n)})};
    }
  }
  return {Refusal{"data did not match any variant of untagged enum Expect"}};
}

}  // namespace

// Indent -1 keeps the text on one line. The replace handler is needed because dump() by default
// throws on invalid UTF-8.
JsonText text_of(const nlohmann::json& value) {
  return {value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

Arg<std::string> req_string(nlohmann::json& args, const char* key) {
  auto* v = member(args, key);
  if (v == nullptr) return {refuse(key, "missing field")};
  if (!v->is_string()) return {refuse(key, "expected a string")};
  // get_ref reaches the string inside args, so the move takes its buffer and the key should not be
  // read again.
  return {std::move(v->get_ref<std::string&>())};
}

Arg<std::optional<std::string>> opt_string(nlohmann::json& args, const char* key) {
  const auto* v = member(args, key);
  if (v == nullptr || v->is_null()) return {std::optional<std::string>()};
  if (!v->is_string()) return {refuse(key, "expected a string")};
  // Copies through a const pointer, so args keeps its string, unlike in req_string.
  return {std::optional<std::string>(v->get<std::string>())};
}

Arg<std::optional<bool>> opt_bool(nlohmann::json& args, const char* key) {
  const auto* v = member(args, key);
  if (v == nullptr || v->is_null()) return {std::optional<bool>()};
  // No coercion: 0, 1 and "true" are all refused.
  if (!v->is_boolean()) return {refuse(key, "expected a boolean")};
  return {std::optional<bool>(v->get<bool>())};
}

// The pointers below are not const: a move from a const value would copy it.
Arg<nlohmann::json> req_array(nlohmann::json& args, const char* key) {
  auto* v = member(args, key);
  if (v == nullptr) return {refuse(key, "missing field")};
  if (!v->is_array()) return {refuse(key, "expected an array")};
  return {std::move(*v)};
}

Arg<nlohmann::json> req_object(nlohmann::json& args, const char* key) {
  auto* v = member(args, key);
  if (v == nullptr) return {refuse(key, "missing field")};
  if (!v->is_object()) return {refuse(key, "expected an object")};
  return {std::move(*v)};
}

// One item that is not a string refuses the whole list; an empty array gives an empty vector. By
// the time an item fails, the array has already been moved out of args.
Arg<std::vector<std::string>> req_strings(nlohmann::json& args, const char* key) {
  auto array = req_array(args, key);
  if (!array) return {std::get<1>(array.v)};
  std::vector<std::string> out;
  out.reserve(std::get<0>(array.v).size());
  for (nlohmann::json& item : std::get<0>(array.v)) {
    if (!item.is_string()) return {refuse(key, "expected an array of strings")};
    out.push_back(std::move(item.get_ref<std::string&>()));
  }
  return {std::move(out)};
}

Arg<BatchMode> req_mode(nlohmann::json& args, const char* key) {
  auto text = req_string(args, key);
  if (!text) return {std::get<1>(text.v)};
  const std::string mode = value_of(text);
  // The match is case-sensitive, so "Atomic" is refused.
  if (mode == "atomic") return {BatchMode::atomic};
  if (mode == "resilient") return {BatchMode::resilient};
  return {refuse(key, "unknown variant, expected `atomic` or `resilient`")};
}

Arg<RowShape> opt_shape(nlohmann::json& args, const char* key) {
  auto text = opt_string(args, key);
  if (!text) return {std::get<1>(text.v)};
  const std::optional<std::string> shape = value_of(text);
  if (!shape || *shape == "objects") return {RowShape::objects};
  if (*shape == "columns") return {RowShape::columns};
  return {refuse(key, "unknown variant, expected `objects` or `columns`")};
}

// Fields are checked in the order sql, params, group, expect, and the first bad one decides the
// refusal. The sql and params are moved out of value, so it can be decoded only once.
Arg<Stmt> decode_stmt(nlohmann::json& value) {
  if (!value.is_object()) return {refuse("statements", "expected an object per statement")};
  Stmt stmt;
  auto sql = req_string(value, "sql");
  if (!sql) return {std::get<1>(sql.v)};
  stmt.sql = value_of(sql);
  // When the key is absent, stmt.params keeps the empty array it starts with.
  if (auto* params = member(value, "params"); params != nullptr) {
    if (!params->is_array()) return {refuse("params", "expected an array")};
    stmt.params = std::move(*params);
  }
  // Zero and negative groups are valid keys; 1.5 or a number above the signed 64-bit range is
  // refused.
  if (const auto* group = member(value, "group"); group != nullptr && !group->is_null()) {
    const auto key = as_i64(*group);
    if (!key) return {refuse("group", "expected a signed 64-bit integer")};
    stmt.group = *key;
  }
  auto expect = decode_expect(member(value, "expect"));
  if (!expect) return {std::get<1>(expect.v)};
  stmt.expect = value_of(expect);
  return {std::move(stmt)};
}

// Statements keep the order of the array, and the first one refused discards those already
// decoded, so a batch is never passed on in part.
Arg<std::vector<Stmt>> req_statements(nlohmann::json& args, const char* key) {
  auto array = req_array(args, key);
  if (!array) return {std::get<1>(array.v)};
  std::vector<Stmt> out;
  // A reference into the local array, which lives until the return, so each item can be emptied in
  // place.
  nlohmann::json& items = std::get<0>(array.v);
  out.reserve(items.size());
  for (nlohmann::json& item : items) {
    auto stmt = decode_stmt(item);
    if (!stmt) return {std::get<1>(stmt.v)};
    out.push_back(std::move(std::get<0>(stmt.v)));
  }
  return {std::move(out)};
}

}  // namespace nivora_db
