#include <glib.h>

#include <thread>

#include <gtest/gtest.h>

#include "host/framework/app.hpp"

namespace {

// Posting needs no display: it is the default main context alone.
TEST(PostToMain, RunsInlineOnTheMainThreadAndQueuedFromOthers) {
  framework::App::mark_main_thread();
  const auto main = std::this_thread::get_id();
  std::thread::id inline_ran, posted_ran;
  framework::App::post_to_main([&] { inline_ran = std::this_thread::get_id(); });
  EXPECT_EQ(inline_ran, main);

  // The main loop is not running, so the other thread could take the
  // context; the closure must still wait for the main thread.
  std::thread other(
      [&] { framework::App::post_to_main([&] { posted_ran = std::this_thread::get_id(); }); });
  other.join();
  EXPECT_EQ(posted_ran, std::thread::id());
  while (g_main_context_iteration(nullptr, FALSE)) {
  }
  EXPECT_EQ(posted_ran, main);
}

}  // namespace
