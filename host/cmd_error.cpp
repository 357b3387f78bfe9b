// Serialisation of CmdError.
#include "host/cmd_error.hpp"

namespace host {

nlohmann::ordered_json to_json(const CmdError& e) {
  nlohmann::ordered_json out;
  out["code"] = e.code;
  out["message"] = e.message;
  return out;
}

std::ostream& operator<<(std::ostream& out, const CmdError& e) {
  // dump() adds the quotes and escapes the text, so a message containing a quote or newline still
  // prints on one line.
  return out << "CmdError { code: " << nlohmann::json(e.code).dump()
             << ", message: " << nlohmann::json(e.message).dump() << " }";
}

}  // namespace host
