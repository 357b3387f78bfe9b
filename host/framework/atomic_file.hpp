// Writing a host file so that a crash or power loss leaves the old file or
// the new one, never a torn or empty one.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include <sys/types.h>

#include "host/framework/result.hpp"

namespace framework {

/// Replaces `path` with `bytes`: a uniquely named temporary sibling is
/// written and fsynced, renamed over `path`, then the folder is fsynced so
/// the rename itself survives. The folder must exist. The file gets `mode`.
/// Fails with "{operation} {path}: {system text}"; the temporary file is
/// removed then, and `path` is left as it was. Any thread.
Result<void, std::string> write_file_atomic(const std::filesystem::path& path,
                                            std::string_view bytes, mode_t mode = 0600);

}  // namespace framework
