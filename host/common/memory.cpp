// glibc's malloc tuning; elsewhere these are no-ops.
#include "host/common/memory.hpp"

#include <malloc.h>

namespace common {

void keep_large_allocations_direct() {
#ifdef M_MMAP_THRESHOLD
  // A failure leaves glibc's default behaviour, which is only less frugal.
  (void)mallopt(M_MMAP_THRESHOLD, static_cast<int>(kDirectAllocationBytes));
#endif
}

void return_freed_memory() {
#ifdef __GLIBC__
  (void)malloc_trim(0);  // answers whether memory was released; either is fine
#endif
}

}  // namespace common
