// Probe, stable copy, attachment copy and removal for the 1.x import.
#include "plugins/nivora-db/v1/v1.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "plugins/nivora-db/root/data_root.hpp"
#include "plugins/nivora-db/root/private_files.hpp"
#include "plugins/nivora-db/root/utf8.hpp"
#include "plugins/nivora-db/v1/file_copy.hpp"

namespace nivora_db::v1 {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kStoreName = "nivora.db";
constexpr std::string_view kWalName = "nivora.db-wal";
constexpr int kMaxPasses = 3;

// What one pass copied, compared as a whole. Without a log `wal` stays zeroed, so two passes that
// both found none still compare equal, while a log that appears or vanishes between passes makes
// them differ.
struct CopyDigest {
  Sha256 store{};
  bool wal_copied = false;
  Sha256 wal{};

  bool operator==(const CopyDigest&) const = default;
};

bool is_regular(const fs::path& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// An old attachment is copied only when it is a file itself: a link in that folder could
// point anywhere the user can read, and its target would land in the data folder.
bool is_regular_not_link(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// A copy from an earlier pass; nothing at the name is also fine.
DbResult<void> unlink_if_there(const fs::path& path, std::string_view context) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return DbError::io(context, errno);
  return {};
}

// One full copy of the store, then of its log. Earlier copies are unlinked first because
// copy_to_new_file refuses a name that exists; without that, the second pass would always fail.
DbResult<CopyDigest> copy_pass(const fs::path& v1_root, const fs::path& dir) {
  CopyDigest out;
  if (auto r = unlink_if_there(dir / kStoreName, "write the import copy"); !r) {
    return std::move(r).error();
  }
  auto store = copy_to_new_file(v1_root / kStoreName, dir / kStoreName);
  if (!store) return std::move(store).error();
  out.store = store.value();
  // A -wal from an earlier pass must not be paired with this pass's store.
  if (auto r = unlink_if_there(dir / kWalName, "drop a stale -wal copy"); !r) {
    return std::move(r).error();
  }
  // The log is optional: a store that was closed in good order has none, and the pass then
  // succeeds with `wal_copied` false.
  if (is_regular(v1_root / kWalName)) {
    auto wal = copy_to_new_file(v1_root / kWalName, dir / kWalName);
    if (!wal) return std::move(wal).error();
    out.wal_copied = true;
    out.wal = wal.value();
  }
  return out;
}

// Compares each pass only with the one before it. Digests A, B, B succeed with `attempts` 3; A, B,
// A end as unstable, although the first and third agree. The files of the latest pass are the ones
// left in `dir`, so they match the digests that were accepted.
DbResult<V1Copy> copy_into_folder(const fs::path& v1_root, const fs::path& dir,
                                  const PassHook& after_pass) {
  auto first = copy_pass(v1_root, dir);
  if (!first) return std::move(first).error();
  if (after_pass) after_pass(1);
  CopyDigest previous = first.value();
  for (int pass = 2; pass <= kMaxPasses; ++pass) {
    auto next = copy_pass(v1_root, dir);
    if (!next) return std::move(next).error();
    // Runs before the comparison, so a write made by the hook here shows up only in the next pass.
    if (after_pass) after_pass(pass);
    if (next.value() == previous) {
      return V1Copy{dir, dir / kStoreName, next.value().wal_copied, pass};
    }
    previous = next.value();
  }
  return DbError::make(ErrorCode::v1_copy_unstable, "Nivora 1.x kept writing during the copy");
}

// Whole milliseconds, fractions cut off: 1 s and 500000000 ns give 1500. Times before the epoch
// become 0.
std::int64_t millis(const struct timespec& at) {
  if (at.tv_sec < 0) return 0;
  return static_cast<std::int64_t>(at.tv_sec) * 1000 + at.tv_nsec / 1000000;
}

DbResult<void> copy_attachment(const fs::path& from, const fs::path& to_dir,
                               const std::string& name) {
  // A hidden sibling takes the bytes, then the final name by a rename: a link or a file
  // already at the name is replaced, never written through.
  std::string pattern = (to_dir / ".v1-import-XXXXXX").native();
  // mkostemp fills in the X characters in place and creates the file with mode 0600, so from here
  // on `pattern` is the real path, which both the cleanup and the rename use.
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return DbError::io("write the import copy", errno);
  // The caller has already looked for a link, but the name could change before this open, so the
  // open itself refuses one too.
  auto copied = copy_into(from, fd, common::Links::refuse);
  ::close(fd);
  if (!copied) {
    ::unlink(pattern.c_str());
    return std::move(copied).error();
  }
  // Both names are in the same folder, hence on one file system, and the rename swaps the entry in
  // a single step: a reader sees the old file or the complete new one.
  if (::rename(pattern.c_str(), (to_dir / name).c_str()) != 0) {
    // Saved first, since the unlink below may overwrite errno.
    const int err = errno;
    ::unlink(pattern.c_str());
    return DbError::io("write the import copy", err);
  }
  // Makes the rename itself durable. If this flush fails the call reports an error, yet the file
  // is already at its final name.
  return fsync_dir(to_dir, "fsync the import copy");
}

}  // namespace

fs::path resolve_v1_root(const fs::path& config_dir) {
  return config_dir / std::string(kLegacyAppId);
}

std::optional<V1Store> probe(const fs::path& v1_root) {
  const fs::path path = v1_root / kStoreName;
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  return V1Store{path, static_cast<std::uint64_t>(st.st_size), millis(st.st_mtim)};
}

// Probes first, so a missing store leaves no folder behind. The new folder is recorded in
// `folders` by make and stays there after a success, which is what later lets is_import_copy and
// remove_temp accept it.
DbResult<V1Copy> copy_stable(const fs::path& v1_root, ImportFolders& folders, std::int64_t now_ms,
                             const PassHook& after_pass) {
  if (!probe(v1_root)) return DbError::make(ErrorCode::v1_not_found, "no Nivora 1.x store");
  // A clock before the epoch would put a minus sign in the folder name; 0 is used instead.
  auto dir = folders.make(now_ms < 0 ? 0 : now_ms);
  if (!dir) return std::move(dir).error();
  auto copied = copy_into_folder(v1_root, dir.value(), after_pass);
  if (!copied) {
    // The copy's failure is the answer; a folder that will not go is left to the system.
    std::error_code ignored;
    fs::remove_all(dir.value(), ignored);
    folders.forget(dir.value());
  }
  return copied;
}

bool is_bare_name(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  std::size_t at = 0;
  while (at < name.size()) {
    // As a plain char, a byte from 0x80 up is negative where char is signed, and would be refused
    // below as a control character.
    const auto c = static_cast<unsigned char>(name[at]);
    if (c < 0x20 || c == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    // U+0080 to U+009F are C2 80 to C2 9F in UTF-8.
    if (c == 0xc2 && at + 1 < name.size()) {
      const auto next = static_cast<unsigned char>(name[at + 1]);
      if (next >= 0x80 && next <= 0x9f) return false;
    }
    ++at;
  }
  return true;
}

DbResult<V1AttachmentCopy> copy_attachments(const fs::path& v1_root,
                                            const fs::path& attachments_dir,
                                            const std::vector<std::string>& names) {
  // All names are checked before the folder is made, so a refused call leaves the disk as it was.
  for (const std::string& name : names) {
    if (!is_bare_name(name)) {
      return DbError::make(ErrorCode::invalid_argument, "a bare file name is required");
    }
  }
  if (auto r = ensure_private_dir(attachments_dir, "create the attachments folder"); !r) {
    return std::move(r).error();
  }
  V1AttachmentCopy out;
  const fs::path from_dir = v1_root / "attachments";
  for (const std::string& name : names) {
    // A folder, a link or an absent file is listed as missing and does not stop the call. A failed
    // copy does, and the files copied before it stay in place.
    if (!is_regular_not_link(from_dir / name)) {
      out.missing.push_back(name);
      continue;
    }
    if (auto r = copy_attachment(from_dir / name, attachments_dir, name); !r) {
      return std::move(r).error();
    }
    out.copied.push_back(name);
  }
  return out;
}

DbResult<void> remove_temp(ImportFolders& folders, const fs::path& dir) {
  const DbError outside =
      DbError::make(ErrorCode::outside_scope, "remove_temp: only %TEMP%/nivora2-import-* folders");
  std::vector<std::string> parts = path_components(dir);
  // The lossy text serves only the prefix test; the name used below is the raw component.
  if (!dir.is_absolute() || parts.empty() ||
      utf8::lossy(parts.back()).rfind(kImportFolderPrefix, 0) != 0) {
    return outside;
  }
  const std::string name = parts.back();
  parts.pop_back();
  if (parts != path_components(folders.temp_dir())) return outside;
  // Rebuilt from the normalised temporary folder in the same way as make builds it, because the
  // record of made folders is looked up by path.
  const fs::path normal = folders.temp_dir() / name;
  struct stat st {};
  // Asked before holds(), which answers false for an absent folder as well and could not tell
  // "already gone" from "not ours".
  if (::lstat(normal.c_str(), &st) != 0) {
    if (errno == ENOENT) {
      folders.forget(normal);
      return {};
    }
    return DbError::io("remove the import folder", errno);
  }
  if (!folders.holds(normal)) return outside;
  std::error_code ec;
  fs::remove_all(normal, ec);
  if (ec) return DbError::io("remove the import folder", ec.message());
  // Forgotten only after the removal worked, so a call that failed halfway can be repeated.
  folders.forget(normal);
  return {};
}

// The folder must be held; the file in it may be absent, which also answers true. Any other lstat
// failure, a link or a folder at the name answers false.
bool is_import_copy(const ImportFolders& folders, const fs::path& db_path) {
  if (!folders.holds(db_path.parent_path())) return false;
  struct stat st {};
  if (::lstat(db_path.c_str(), &st) != 0) return errno == ENOENT;
  return S_ISREG(st.st_mode);
}

}  // namespace nivora_db::v1
