// The global PM lock of the desktop: one robust, process-shared mutex in the arena header. Held
// only for short changes of arena records, never while a window procedure, a hook or any other
// user code runs. Re-entrant per thread. When the previous holder died, the next one repairs the
// arena (heap, half-done table changes, the dead process's belongings) before going on.
#pragma once

#include "kernel/check.h"

namespace pm {

class ArenaLock {
 public:
  ArenaLock();
  ~ArenaLock();
  ArenaLock(const ArenaLock&) = delete;
  ArenaLock& operator=(const ArenaLock&) = delete;
};

// True when the calling thread holds the arena lock.
bool ArenaLockHeld();

// Hands the lock out of this thread while it waits, and takes it back afterwards; for the rare
// wait that must start under the lock. The depth is restored exactly.
class ArenaUnlock {
 public:
  ArenaUnlock();
  ~ArenaUnlock();

 private:
  int depth_;
};

}  // namespace pm

#define PM_ASSERT_LOCKED() PM_CHECK(::pm::ArenaLockHeld(), "the arena lock must be held")
#define PM_ASSERT_UNLOCKED() \
  PM_CHECK(!::pm::ArenaLockHeld(), "the arena lock must not be held here")
