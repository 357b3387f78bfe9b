// The app's blocking pool: a fixed set of threads for disk and network work.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace framework {

/// Thread note: `spawn` may be called from any thread, including a pool
/// thread. The destructor runs the queued jobs to the end, then joins.
class ThreadPool {
 public:
  explicit ThreadPool(std::size_t threads);
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  /// Queues `job`; jobs start in the order they were queued. A job that
  /// throws is caught and logged so the pool thread survives.
  void spawn(std::function<void()> job);

 private:
  void work();

  std::mutex mu_;
  std::condition_variable cv_;
  std::deque<std::function<void()>> jobs_;  // guarded by mu_
  bool stopping_ = false;                   // guarded by mu_
  std::vector<std::thread> threads_;
};

}  // namespace framework
