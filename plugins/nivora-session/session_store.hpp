// The session behind one mutex, with its clock, its change callback and the
// timer thread that runs the once-a-second step.
#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "host/common/result.hpp"
#include "plugins/nivora-session/session.hpp"

namespace nivora_session {

/// The system time in whole epoch milliseconds; before the epoch reads as 0.
Millis system_now();

class SessionStore : public std::enable_shared_from_this<SessionStore> {
 public:
  using Clock = std::function<Millis()>;
  /// Receives the state after an announced change, never under the session mutex.
  using OnChange = std::function<void(const nlohmann::ordered_json& state)>;

  static std::shared_ptr<SessionStore> create(Clock clock, OnChange on_change);
  ~SessionStore();
  SessionStore(const SessionStore&) = delete;
  SessionStore& operator=(const SessionStore&) = delete;

  /// Runs `change` with the clock's now under the mutex; when it answers true
  /// the state is announced after the mutex is released. Answers the state.
  nlohmann::ordered_json update(const std::function<bool(Session&, Millis now)>& change);
  nlohmann::ordered_json state() const;
  void tick();

  /// Starts (or restarts) the timer thread "nivora-session"; fails when the
  /// thread cannot be spawned. The thread holds the store only weakly.
  common::Result<void, std::string> start_timer(std::chrono::milliseconds period);
  /// Wakes and joins the timer thread (detaches it when called on it).
  void stop_timer();

 private:
  SessionStore(Clock clock, OnChange on_change);

  struct StopSignal {
    std::mutex mutex;
    std::condition_variable wake;
    bool stopped = false;
  };
  static void run_timer(std::weak_ptr<SessionStore> store, std::shared_ptr<StopSignal> stop,
                        std::chrono::milliseconds period);

  Clock clock_;
  OnChange on_change_;
  mutable std::mutex session_mutex_;
  Session session_;
  std::mutex timer_mutex_;
  std::shared_ptr<StopSignal> stop_;
  std::thread timer_;
};

}  // namespace nivora_session
