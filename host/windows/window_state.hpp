// The window-state file: each window's last frame, keyed by label, in the
// configuration folder. Restored when a window is built, saved on quit and
// when a secondary window closes.
#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "host/common/result.hpp"

namespace windows::window_state {

inline constexpr const char* kFileName = "window-state.json";
/// A larger file reads as none; one entry per window label is well under 100 bytes.
inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

/// One window's frame in physical pixels; width and height above 0.
struct Entry {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool maximized = false;
  bool operator==(const Entry&) const = default;
};

/// The entry under `label` in the file's text; none when the text is not
/// JSON, the entry is missing, or its width/height are not integers above 0.
/// A missing or non-integer x/y gives an entry the placement will move.
std::optional<Entry> entry_in(const std::string& text, const std::string& label);

/// The file's text with `label` set to `entry`; other labels are kept, a
/// broken file starts afresh.
std::string with_entry(const std::string& text, const std::string& label, const Entry& entry);

/// The file under the app's configuration folder, or none.
std::optional<std::filesystem::path> file_path(const std::string& identifier);

/// The file on disk. Thread note: any thread; reads and writes are serialised.
class Store {
 public:
  explicit Store(std::filesystem::path path) : path_(std::move(path)) {}
  /// The saved entry, or none (no file, unreadable, invalid).
  std::optional<Entry> read(const std::string& label) const;
  /// Replaces the entry through a temporary sibling and a rename; creates
  /// the folder. Fails with the operation and path.
  common::Result<void, std::string> save(const std::string& label, const Entry& entry);

 private:
  std::string text() const;  // "" when there is no readable file
  mutable std::mutex mu_;
  std::filesystem::path path_;  // guarded by mu_ for file access
};

}  // namespace windows::window_state
