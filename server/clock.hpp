// The server's one source of time, behind an interface so tests can move it.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace server {

class Clock {
 public:
  virtual ~Clock() = default;
  /// Epoch milliseconds.
  virtual std::int64_t now_ms() const = 0;
};

class SystemClock final : public Clock {
 public:
  std::int64_t now_ms() const override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
};

/// "2026-03-29T10:00:00.000Z".
std::string iso_of(std::int64_t epoch_ms);

}  // namespace server
