// Decoding of one message the bridge posts to the host: the IPC edge, where
// nothing a page sends is trusted. Pure, so that tests and the fuzz driver
// reach it without a display.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "host/framework/result.hpp"

namespace framework {

/// Bounds of one message.
struct IpcLimits {
  /// The largest call the web UI makes is an attachment's bytes as a JSON
  /// array: 25 MiB at up to four characters a byte.
  std::size_t max_bytes = std::size_t{128} << 20;
  /// The web UI's calls nest below ten; the bound keeps every recursion over
  /// the call (parse, copy, dump) small.
  int max_depth = 128;
};

/// The refusal texts; the page's promise rejects with one of them.
inline constexpr const char* kIpcMalformed = "IPC refused: malformed call";
inline constexpr const char* kIpcNotMainFrame = "IPC refused: not the main frame";
inline constexpr const char* kIpcArgsNotObject = "IPC refused: args must be an object";
inline constexpr const char* kIpcTooLarge = "IPC refused: call too large";
inline constexpr const char* kIpcTooDeep = "IPC refused: call nested too deeply";

/// A decoded call: the command and its arguments (always an object).
struct IpcCall {
  std::string cmd;
  nlohmann::json args;
};

/// Decodes the JSON text of a message {"token", "cmd", "args"?} that must
/// carry `token`. Fails with one of the refusal texts above; never throws
/// on any input but an allocation failure.
Result<IpcCall, std::string> decode_ipc_message(std::string_view text, std::string_view token,
                                                IpcLimits limits = {});

/// `text` with every escaped UTF-16 surrogate that has no partner ("\ud83d"
/// alone) replaced by "\ufffd", as a page's lone surrogate is no error of
/// the call. Anything else is left as it is.
std::string replace_lone_surrogates(std::string_view text);

/// The deepest nesting of arrays and objects in `text`, counted without
/// parsing (brackets inside strings do not count); stops once past `limit`.
int json_depth(std::string_view text, int limit);

}  // namespace framework
