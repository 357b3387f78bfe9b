// The close handshake: a window's close is stopped and the main window asked;
// without an answer in time the host falls back on its own.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/cmd_error.hpp"
#include "host/framework/result.hpp"

namespace quit {

enum class CloseAction { hide, quit, refuse };

/// The windows as the handshake sees them; the real one wraps the app.
class Windows {
 public:
  virtual ~Windows() = default;
  virtual std::vector<std::string> labels() = 0;
  /// Visible and not minimised; a state that cannot be read counts as shown.
  virtual bool shown(const std::string& label) = 0;
  /// Puts "main" out of the way (hidden, or iconified without a status item).
  virtual framework::Result<void, std::string> hide_main() = 0;
  /// Closes for good, without a new close request; nothing when missing.
  virtual framework::Result<void, std::string> destroy(const std::string& label) = 0;
  virtual framework::Result<void, std::string> emit(const std::string& label,
                                                    const std::string& event,
                                                    const nlohmann::json& payload) = 0;
};

/// Runs `fn` once after `delay`, on the thread that owns the windows.
using Schedule = std::function<void(std::chrono::milliseconds, std::function<void()>)>;

inline constexpr std::chrono::milliseconds kRefusalDelay{2000};

class Handshake {
 public:
  Handshake(Windows& windows, Schedule schedule)
      : windows_(windows), schedule_(std::move(schedule)) {}

  /// A window asked to close; true keeps it open (the close is stopped).
  bool on_close_requested(const std::string& label);
  /// The main window's answer; any answer cancels the waiting fallback.
  framework::Result<void, host::CmdError> ack(CloseAction action,
                                              const std::optional<std::string>& label);

  void arm(const std::string& label);
  bool take_armed(const std::string& label);
  /// The token of the request still waiting, 0 when none waits.
  std::uint64_t pending() const { return pending_.load(); }

 private:
  void fallback(std::uint64_t token, const std::optional<std::string>& task, bool hide_main);
  bool another_shown(const std::string& closing);

  Windows& windows_;
  Schedule schedule_;
  std::atomic<std::uint64_t> seq_{0};
  std::atomic<std::uint64_t> pending_{0};
  std::mutex armed_mutex_;
  std::vector<std::string> armed_;
};

bool is_task_label(const std::string& label);

/// The "app:quit-requested" payload a page may send through emit_to: only
/// to "main", only {"restart"} of null, [] or ["--safe-mode"]; none for any
/// other event or target.
std::optional<nlohmann::json> page_quit_payload(const nlohmann::json& args);

/// Set once right before the program exits through quit or relaunch.
bool quitting();
void set_quitting();

}  // namespace quit
