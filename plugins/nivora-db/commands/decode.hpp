// Decoding of command arguments into typed values at the edge. Missing or mistyped
// arguments are refused with a plain text before any work starts. Decoders move what
// they take out of the arguments, so large batches are not copied.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugins/nivora-db/commands/records.hpp"

namespace nivora_db {

struct Refusal {
  std::string text;
};

/// A decoded argument or the refusal of it.
template <class T>
struct Arg {
  std::variant<T, Refusal> v;
  explicit operator bool() const { return v.index() == 0; }
};

/// Moves the decoded value out; each argument is taken once.
template <class T>
T value_of(Arg<T>& arg) {
  return std::move(std::get<0>(arg.v));
}

template <class... T>
std::optional<Refusal> first_refusal(const Arg<T>&... args) {
  std::optional<Refusal> out;
  ((out || args ? void() : void(out = std::get<1>(args.v))), ...);
  return out;
}

/// A command's result already written as JSON text.
struct JsonText {
  std::string text;
};

/// An operation answers the JSON text of its result.
using Operation = std::function<DbResult<JsonText>()>;

/// `value` as JSON text, byte sequences that are not UTF-8 replaced.
JsonText text_of(const nlohmann::json& value);
using Decoded = std::variant<Refusal, Operation>;

Arg<std::string> req_string(nlohmann::json& args, const char* key);
/// Absent or null: no value.
Arg<std::optional<std::string>> opt_string(nlohmann::json& args, const char* key);
Arg<std::optional<bool>> opt_bool(nlohmann::json& args, const char* key);
Arg<nlohmann::json> req_array(nlohmann::json& args, const char* key);
Arg<nlohmann::json> req_object(nlohmann::json& args, const char* key);
Arg<std::vector<std::string>> req_strings(nlohmann::json& args, const char* key);
Arg<BatchMode> req_mode(nlohmann::json& args, const char* key);
/// Absent or null: objects.
Arg<RowShape> opt_shape(nlohmann::json& args, const char* key);
Arg<std::vector<Stmt>> req_statements(nlohmann::json& args, const char* key);

/// One `Stmt`; "params" absent means empty, null is refused; "group" and "expect" may be
/// absent or null.
Arg<Stmt> decode_stmt(nlohmann::json& value);

}  // namespace nivora_db
