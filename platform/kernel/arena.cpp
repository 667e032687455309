/*
 * Tests addresses against the mapped arena, gives the desktop's clock, and passes allocations to
 * the heap kept in the arena header.
 */
#include "kernel/arena.h"

#include <time.h>

#include "kernel/desktop.h"
#include "kernel/lock.h"

namespace pm {

bool ArenaContains(const void* p, size_t bytes) {
  if (!ArenaMapped() || !p) return false;
  uintptr_t a = reinterpret_cast<uintptr_t>(p);
  uintptr_t end = kArenaAddress + Header().size;
  // Comparing the size with the room left avoids adding it to the address, which could overflow.
  return a >= kArenaAddress && a <= end && bytes <= end - a;
}

uint32_t DesktopMilliseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  uint64_t now = uint64_t(ts.tv_sec) * 1000000000ULL + uint64_t(ts.tv_nsec);
  // The 32-bit result wraps to 0 after about 49.7 days.
  return uint32_t((now - Header().startNs) / 1000000ULL);
}

void* ArenaAlloc(size_t bytes, size_t align) {
  PM_ASSERT_LOCKED();
  return HeapAlloc(Header().heap, bytes, align);
}

void ArenaFree(void* p) {
  PM_ASSERT_LOCKED();
  HeapFree(Header().heap, p);
}

}  // namespace pm
