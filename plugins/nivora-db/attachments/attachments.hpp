// The attachments folder under the data root: copies of files the user picked or
// dropped (streamed, with progress, cancellable), dropped bytes written as files, and
// the size, removal and sweep of the files in it. A window never names an arbitrary
// file: copies come only from granted paths, the rest acts only inside the folder.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "plugins/nivora-db/root/db_error.hpp"
#include "plugins/nivora-db/root/poison_mutex.hpp"

namespace nivora_db {

/// The size a dropped block may have, and the web UI's attachment limit.
inline constexpr std::uint64_t kWriteMaxBytes = 26214400;
/// One read of a copy; one progress event per chunk.
inline constexpr std::size_t kCopyChunk = 262144;

struct ImportRequest {
  std::string source_path;
  std::string attachment_id;
  std::string original_name;
  std::uint64_t max_bytes = 0;
};

struct ImportedFile {
  std::string local_path;
  std::uint64_t size_bytes = 0;
};

struct CopyProgress {
  std::string attachment_id;
  std::uint64_t copied = 0;
  std::uint64_t total = 0;
};

/// Sends one progress event; a failure to deliver never stops the copy.
using ProgressSink = std::function<void(const CopyProgress&)>;

DbResult<void> check_attachment_id(std::string_view id);

/// Thread note: every method may be called from any thread.
class Attachments {
 public:
  explicit Attachments(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }

  /// The user picked or dropped `path`: one import of it is allowed.
  void grant(const std::filesystem::path& path);
  /// "<folder>/<id>-<sanitise_name(name)>".
  DbResult<std::filesystem::path> file_for(std::string_view id, std::string_view name) const;

  /// Uses up the source's grant, then copies it into the folder.
  DbResult<ImportedFile> import_granted(const ImportRequest& request, const ProgressSink& progress);
  /// Asks a running import to stop; an unknown id does nothing.
  void cancel(const std::string& id);
  DbResult<ImportedFile> write_bytes(std::string_view id, std::string_view name,
                                     std::string_view bytes);
  /// The size of a regular file in the folder; none for a missing file or a folder.
  DbResult<std::optional<std::uint64_t>> stat(const std::filesystem::path& path) const;
  DbResult<void> remove(const std::filesystem::path& path) const;
  /// Removes the files no live or running import owns; answers how many went.
  DbResult<std::size_t> sweep(const std::vector<std::string>& live_ids);

 private:
  DbResult<ImportedFile> copy(const ImportRequest& request, const std::filesystem::path& target,
                              std::uint64_t size, const std::atomic<bool>& cancelled,
                              const ProgressSink& progress) const;
  DbResult<void> check_scope(const std::filesystem::path& path) const;

  std::filesystem::path folder_;
  PoisonMutex running_mu_;
  std::map<std::string, std::shared_ptr<std::atomic<bool>>> running_;  // guarded by running_mu_
  PoisonMutex granted_mu_;
  std::set<std::vector<std::string>> granted_;  // path components; guarded by granted_mu_
};

}  // namespace nivora_db
