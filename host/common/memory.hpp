// Giving freed memory back to the system, so the host holds nothing after a large reply.
#pragma once

#include <cstddef>

namespace common {

/// Allocations of this size or more come straight from the system and go back to it
/// when freed.
inline constexpr std::size_t kDirectAllocationBytes = std::size_t{1} << 20;

/// A reply or request of this size or more is followed by return_freed_memory().
inline constexpr std::size_t kLargeMessageBytes = std::size_t{1} << 20;

/// Fixes the allocator's direct-allocation threshold at kDirectAllocationBytes; left to
/// itself it rises after each large free and then keeps later large buffers. Call once
/// at start-up, before any thread starts.
void keep_large_allocations_direct();

/// Returns the free memory of every allocator arena to the system. Takes a few
/// milliseconds on a large heap: call it off the main thread.
void return_freed_memory();

}  // namespace common
