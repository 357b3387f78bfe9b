// The sticky task, next-task and smart-list windows that are open, kept in
// a file so they come back at the next start.
#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "host/cmd_error.hpp"
#include "host/common/result.hpp"
#include "host/framework/app.hpp"
#include "host/windows/records.hpp"

namespace windows::sticky_family {

inline constexpr const char* kFileName = "sticky-family-v1.json";
inline constexpr std::size_t kRestoreMax = 100;
/// A larger file is refused as unreadable: a hundred entries take a few dozen KiB.
inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

/// Label → the request that opened the window, in byte order of the label.
using Family = std::map<std::string, WindowOpenRequest>;

/// True for the roles the file remembers: stickyTask, stickyNext, stickySmart.
bool remembered(Role role);

/// The file's bytes: compact, labels ascending, members in request order.
std::string to_bytes(const Family& family);

/// Reads the file's text. Members may come in any order and unknown ones
/// are skipped; a member given twice, a bad role or uiDir, or any JSON error
/// fails with its text.
common::Result<Family, std::string> from_bytes(std::string_view text);

/// The map and its file. One mutex guards the map and the file's writing.
class Store {
 public:
  explicit Store(std::filesystem::path path) : path_(std::move(path)) {}
  const std::filesystem::path& path() const { return path_; }

  /// Records a newly built window of a remembered role (others succeed as
  /// they are); a failed save puts the map back as it was for that label.
  common::Result<void, host::CmdError> remember(const std::string& label,
                                                const WindowOpenRequest& request);
  /// Forgets a window and saves; an error when the save failed (the entry
  /// stays forgotten), none when nothing changed.
  std::optional<host::CmdError> closed(const std::string& label);
  /// Writes the map to the file.
  common::Result<void, host::CmdError> save();
  /// The entries to reopen: the file's first `kRestoreMax` labels, remembered
  /// roles only. Nothing when there is no file; "io" or "invalidArgument"
  /// for an unreadable or broken one.
  common::Result<std::vector<WindowOpenRequest>, host::CmdError> to_restore() const;
  Family snapshot() const;

 private:
  mutable std::mutex mu_;
  Family family_;  // guarded by mu_
  std::filesystem::path path_;
};

/// Start-up: manages the store under the app's configuration folder.
void manage(framework::App& app);

/// Called by windows::open right after it built a window.
common::Result<void, host::CmdError> remember(framework::App& app, const std::string& label,
                                              const WindowOpenRequest& request);

/// Called when a window is destroyed; nothing while the program quits.
void closed(framework::App& app, const std::string& label);

/// Reopens the remembered windows through windows::open; the first failure
/// ends it. Nothing in safe mode. Off the main thread (open waits for it).
common::Result<void, host::CmdError> restore(framework::App& app);

/// Runs the restore on a thread of its own; a failure goes to stderr.
void restore_in_background(framework::App& app);

}  // namespace windows::sticky_family
