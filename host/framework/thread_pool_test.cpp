/*
 * Checks the pool through its destructor: each test queues jobs in an inner scope, and leaving it
 * drains the queue and joins the workers, so the counter is final when read.
 */
#include "host/framework/thread_pool.hpp"

#include <atomic>
#include <stdexcept>

#include <gtest/gtest.h>

namespace {

TEST(ThreadPool, RunsEveryQueuedJobBeforeItIsDestroyed) {
  std::atomic<int> done{0};
  {
    framework::ThreadPool pool(3);
    for (int i = 0; i < 100; ++i) pool.spawn([&] { ++done; });
  }
  EXPECT_EQ(done.load(), 100);
}

TEST(ThreadPool, SurvivesAJobThatThrows) {
  std::atomic<int> done{0};
  {
    framework::ThreadPool pool(1);
    pool.spawn([] { throw std::runtime_error("boom"); });
    pool.spawn([&] { ++done; });
  }
  EXPECT_EQ(done.load(), 1);
}

}  // namespace
