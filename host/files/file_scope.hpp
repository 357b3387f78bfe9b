// Which files each window may write, read and reveal: only the path its own
// save dialog just returned, the files its open dialog returned, and only the
// files it saved itself.
#pragma once

#include <map>
#include <mutex>
#include <functional>
#include <set>
#include <vector>
#include <string>

namespace files {

/// Thread note: every method may be called from any thread.
class FileScope {
 public:
  /// The save dialog of window `label` answered `path`; replaces the
  /// window's earlier grant, written or not.
  void grant(const std::string& label, const std::string& path);
  /// Whether `path` is the window's grant; a true answer uses it up, so one
  /// dialog allows one write. The path stops being revealable until `saved`.
  bool take(const std::string& label, const std::string& path);
  /// The window wrote `path`: it may now reveal it.
  void saved(const std::string& label, const std::string& path);
  bool may_reveal(const std::string& label, const std::string& path) const;
  /// The user picked or dropped `path` in window `label`: the window may
  /// read it, and every allowed-path listener hears of it.
  void allow_read(const std::string& label, const std::string& path);
  bool may_read(const std::string& label, const std::string& path) const;
  /// Set-up only: `listener` runs (on the caller's thread) for every path
  /// allowed from then on.
  void on_allowed(std::function<void(const std::string& path)> listener);
  /// Drops what a closed window was allowed.
  void forget(const std::string& label);

 private:
  struct Grants {
    std::string pending;  // "" when none
    std::set<std::string> saved;
    std::set<std::string> readable;
  };
  std::vector<std::function<void(const std::string&)>> listeners_;  // set-up only
  mutable std::mutex mu_;
  std::map<std::string, Grants> by_label_;  // guarded by mu_
};

}  // namespace files
