// One file copied in 256 KiB chunks, digested with SHA-256 as it goes and flushed to
// disk at the end. Used for the 1.x store, its write-ahead log and its attachments.
#pragma once

#include <array>
#include <filesystem>

#include "host/common/regular_file.hpp"
#include "plugins/nivora-db/root/db_error.hpp"

namespace nivora_db {

using Sha256 = std::array<unsigned char, 32>;

/// Copies `from` (links followed; a regular file only) into `to`, which must not exist:
/// it is created with mode 0600, O_EXCL and O_NOFOLLOW, so nothing at the name, a link
/// included, is ever written through. Errors are io_error with the contexts "read the
/// 1.x store", "write the import copy" and "fsync the import copy"; a failed copy leaves
/// `to` behind for the caller's folder removal.
DbResult<Sha256> copy_to_new_file(const std::filesystem::path& from,
                                  const std::filesystem::path& to);

/// The same copy into a file the caller created and owns (`to_fd` stays open); with
/// Links::refuse a link at `from` is refused rather than followed.
DbResult<Sha256> copy_into(const std::filesystem::path& from, int to_fd,
                           common::Links links = common::Links::follow);

}  // namespace nivora_db
