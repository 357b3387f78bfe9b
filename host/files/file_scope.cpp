// Per-window grants of the save dialog.
#include "host/files/file_scope.hpp"

namespace files {

// Keeps for each window label one pending write path, the paths it has written and the paths it
// may read, with one mutex around that map. A path goes from grant through take to saved, and only
// then does may_reveal accept it. Reading has its own set, filled by allow_read.
void FileScope::grant(const std::string& label, const std::string& path) {
  std::scoped_lock lock(mu_);
  by_label_[label].pending = path;
}

bool FileScope::take(const std::string& label, const std::string& path) {
  std::scoped_lock lock(mu_);
  auto it = by_label_.find(label);
  // An empty pending path means no grant, so an empty argument is refused before it could compare
  // equal to that.
  if (it == by_label_.end() || path.empty() || it->second.pending != path) return false;
  it->second.pending.clear();
  it->second.saved.erase(path);
  return true;
}

void FileScope::saved(const std::string& label, const std::string& path) {
  std::scoped_lock lock(mu_);
  by_label_[label].saved.insert(path);
}

bool FileScope::may_reveal(const std::string& label, const std::string& path) const {
  std::scoped_lock lock(mu_);
  auto it = by_label_.find(label);
  return it != by_label_.end() && it->second.saved.count(path) > 0;
}

void FileScope::allow_read(const std::string& label, const std::string& path) {
  {
    std::scoped_lock lock(mu_);
    by_label_[label].readable.insert(path);
  }
  // Runs after the lock is released, so a listener may call may_read on this scope without
  // deadlocking.
  for (const auto& listener : listeners_) listener(path);
}

bool FileScope::may_read(const std::string& label, const std::string& path) const {
  std::scoped_lock lock(mu_);
  auto it = by_label_.find(label);
  return it != by_label_.end() && it->second.readable.count(path) > 0;
}

void FileScope::on_allowed(std::function<void(const std::string& path)> listener) {
  listeners_.push_back(std::move(listener));
}

void FileScope::forget(const std::string& label) {
  std::scoped_lock lock(mu_);
  by_label_.erase(label);
}

}  // namespace files
