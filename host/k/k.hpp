// Reads tunables from the constants table compiled into the host.
#pragma once

#include <stdexcept>
#include <string_view>

namespace k {

/// A programming error: the host asked for a constant the table does not
/// hold as a number. It ends the calling operation; IPC edges report it as
/// "internal", and elsewhere it ends the process with its message.
class FatalError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// The bytes of k.json exactly as they were embedded at build time.
std::string_view embedded_text();

/// The number in row `key`. Throws FatalError "K.{key} is missing from
/// k.json" when the row is absent or its value is not a number. Thread-safe;
/// the table is parsed once, on the first call.
double number(std::string_view key);

}  // namespace k
