// One running program per data root: the first start holds a lock and
// listens on a Unix socket; a second start hands it its arguments and ends.
#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/framework/result.hpp"

namespace host {

/// What a second start sends: its arguments after the program name and its
/// working folder.
struct HandOver {
  std::vector<std::string> args;
  std::string cwd;
};

inline constexpr std::size_t kMaxHandOver = 64 * 1024;

/// The folder of the lock and socket: $XDG_RUNTIME_DIR/<identifier>, else
/// <temp>/<identifier>-<uid>; made 0700 and checked (owner, mode, no link).
framework::Result<std::filesystem::path, std::string> instance_dir(const std::string& identifier);
/// The file stem shared by the lock and the socket: a hash of the data root.
std::string instance_name(const std::filesystem::path& data_root);

/// The checked hand-over in one message body, or the reason it is dropped.
framework::Result<HandOver, std::string> decode_hand_over(const std::string& body);
std::string encode_hand_over(const HandOver& message);

class SingleInstance {
 public:
  using OnHandOver = std::function<void(HandOver)>;
  ~SingleInstance();
  SingleInstance(const SingleInstance&) = delete;
  SingleInstance& operator=(const SingleInstance&) = delete;

  enum class Role { first, handed_over };
  /// Takes the lock and listens (first), or hands `message` to the running
  /// program and waits for its answer (handed_over). `on_hand_over` runs on
  /// the listener's thread.
  static framework::Result<std::pair<Role, std::unique_ptr<SingleInstance>>, std::string> start(
      const std::filesystem::path& dir, const std::string& name, const HandOver& message,
      OnHandOver on_hand_over);

  /// Lets go of the socket and the lock, so a new process can be first.
  void release();
  /// Takes them back after a relaunch that failed; false when another took them.
  bool reclaim();

 private:
  SingleInstance(std::filesystem::path dir, std::string name, OnHandOver on_hand_over);
  framework::Result<bool, std::string> acquire();
  void serve();

  std::filesystem::path dir_;
  std::string name_;
  OnHandOver on_hand_over_;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  std::thread listener_;
};

}  // namespace host
