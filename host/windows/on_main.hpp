// Running window work on the main thread from any thread, and waiting.
#pragma once

#include <future>
#include <utility>

#include "host/framework/app.hpp"

namespace windows {

/// Runs `fn` on the main thread (inline when already there) and returns its
/// result. Must not be called while the main loop has stopped for good.
template <class F>
auto on_main(F fn) -> decltype(fn()) {
  std::packaged_task<decltype(fn())()> task(std::move(fn));
  auto result = task.get_future();
  framework::App::post_to_main([&task] { task(); });
  return result.get();
}

}  // namespace windows
