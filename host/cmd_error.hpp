// CmdError: the one error type of every host command.
#pragma once

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

namespace host {

struct CmdError {
  std::string code;     // "internal", "invalidArgument", "io", ...
  std::string message;  // English, for logs

  /// A framework failure: code "internal" with the framework's text.
  static CmdError from_framework(const std::string& text) { return {"internal", text}; }
  bool operator==(const CmdError&) const = default;
};

/// {"code": ..., "message": ...}, exactly these two members in this order.
nlohmann::ordered_json to_json(const CmdError& e);

/// The debug form: CmdError { code: "...", message: "..." }.
std::ostream& operator<<(std::ostream& out, const CmdError& e);

}  // namespace host
