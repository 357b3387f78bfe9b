// The blocking pool's queue and worker threads.
#include "host/framework/thread_pool.hpp"

#include <cstdio>
#include <exception>

namespace framework {

ThreadPool::ThreadPool(std::size_t threads) {
  // With no worker, queued jobs would never run, so zero is raised to one.
  if (threads == 0) threads = 1;
  threads_.reserve(threads);
  for (std::size_t i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  {
    // Setting the flag under the mutex keeps a worker from missing the wake-up between testing its
    // condition and going to sleep.
    std::scoped_lock lock(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
  for (auto& t : threads_) t.join();
}

void ThreadPool::spawn(std::function<void()> job) {
  {
    std::scoped_lock lock(mu_);
    jobs_.push_back(std::move(job));
  }
  cv_.notify_one();
}

void ThreadPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mu_);
      cv_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      // An empty queue here means the pool is stopping; while jobs remain, workers keep taking
      // them even after the flag is set.
      if (jobs_.empty()) return;
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // The lock is already released, so a job may call spawn itself. An exception leaving the
    // thread function would terminate the process.
    try {
      job();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "nivora: a blocking job failed: %s\n", e.what());
    } catch (...) {
      std::fprintf(stderr, "nivora: a blocking job failed\n");
    }
  }
}

}  // namespace framework
