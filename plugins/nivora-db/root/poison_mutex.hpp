// A mutex that remembers an unexpected failure of a holder. C++ mutexes do not, so a
// guard that is destroyed while an exception unwinds marks the mutex poisoned; every
// later taker gets the lock, releases it at once and is refused.
#pragma once

#include <atomic>
#include <exception>
#include <mutex>
#include <optional>

namespace nivora_db {

class PoisonMutex;

/// Holds a PoisonMutex; poisons it when released during stack unwinding.
class PoisonGuard {
 public:
  PoisonGuard(PoisonGuard&& other) noexcept = default;
  PoisonGuard& operator=(PoisonGuard&&) = delete;
  PoisonGuard(const PoisonGuard&) = delete;
  PoisonGuard& operator=(const PoisonGuard&) = delete;
  ~PoisonGuard();

 private:
  friend class PoisonMutex;
  PoisonGuard(PoisonMutex& owner, std::unique_lock<std::mutex> lock)
      : owner_(&owner), lock_(std::move(lock)), exceptions_(std::uncaught_exceptions()) {}

  PoisonMutex* owner_;
  std::unique_lock<std::mutex> lock_;
  int exceptions_;
};

class PoisonMutex {
 public:
  /// The guard, or nothing when the mutex is poisoned (the lock is then already released).
  std::optional<PoisonGuard> lock() {
    std::unique_lock<std::mutex> held(mu_);
    if (poisoned_.load()) return std::nullopt;
    return PoisonGuard(*this, std::move(held));
  }

  /// Takes the lock and forgets an earlier poisoning; for a holder that resets what the
  /// lock guards.
  PoisonGuard lock_and_clear() {
    std::unique_lock<std::mutex> held(mu_);
    poisoned_.store(false);
    return PoisonGuard(*this, std::move(held));
  }

  bool poisoned() const { return poisoned_.load(); }

 private:
  friend class PoisonGuard;
  std::mutex mu_;
  std::atomic<bool> poisoned_{false};
};

inline PoisonGuard::~PoisonGuard() {
  if (lock_.owns_lock() && std::uncaught_exceptions() > exceptions_) owner_->poisoned_.store(true);
}

}  // namespace nivora_db
