// Decoding of IPC arguments by key into checked JSON values.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/framework/result.hpp"

namespace host {

enum class Kind { string, string_list, number, boolean, record, enumeration, custom };

/// One argument or record member. A record with members accepts an object
/// with those names or an array in declaration order; without members it
/// accepts any object or array. An enumeration is one of `values`, exactly.
struct Field {
  std::string key;
  Kind kind = Kind::string;
  bool optional = false;  // a missing key or null is "not given"
  std::vector<std::string> values;
  std::vector<Field> members;
  /// For `custom`: checks the value and answers its normal form, or the
  /// reader's text naming what is wrong.
  std::function<framework::Result<nlohmann::json, std::string>(const nlohmann::json&)> read;
};

struct CommandSpec {
  std::string name;
  std::vector<Field> args;
};

/// The arguments of `spec` as one object (records as objects, optional
/// arguments not given as null), or the text error naming the key and the
/// command. Keys the command does not take are ignored.
framework::Result<nlohmann::json, std::string> decode_args(const CommandSpec& spec,
                                                           const nlohmann::json& args);

}  // namespace host
