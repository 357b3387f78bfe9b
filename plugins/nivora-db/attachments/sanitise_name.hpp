// The file-name part of an attachment's file: the picked file's name made safe
// for every file system the data folder may be copied to. The web UI has a twin
// that must answer the same for every input; both read one case file in tests.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace nivora_db {

/// Longest kept name in Unicode code points.
inline constexpr std::size_t kNameMaxChars = 120;
/// Longest kept name in UTF-8 bytes: "<id>-<name>.part" must fit the 255 bytes
/// a Linux file name holds, with an id of "att_" and a UUID.
inline constexpr std::size_t kNameMaxBytes = 200;

/// Drops reserved and control characters, trailing dots and spaces, escapes
/// reserved device names and cuts long names keeping their extension; "_"
/// when nothing is left. `name` is UTF-8; invalid bytes become U+FFFD.
std::string sanitise_name(std::string_view name);

}  // namespace nivora_db
