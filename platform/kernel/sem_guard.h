// The guard of a semaphore record: a lock word beside each record that every change of the
// record's opens and life is made under, so that named semaphores are created, opened and closed
// without the arena lock. Not for the semaphore table's slots and name chains, which stay under
// the arena lock.
//
// Order: the arena lock before a guard, a mutex record's guard before an event record's. Only a
// holder of the arena lock waits for a guard while it holds another, so at most one thread ever
// does, and guards cannot deadlock. A guard whose holder ended (its process died inside a call)
// is taken over by the next thread that wants it, which counts the record's open total again.
#pragma once

#include <cstdint>

#include "kernel/check.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "kernel/semaphores.h"

namespace pm::sem {

// What a holder of the arena lock that is no thread of a process of the desktop (one that is
// still joining) writes into a guard: only the next holder of the lock may take it over.
inline constexpr uint32_t kLockHolderGuardId = 0x7F000000u;

// The calling thread as the semaphore table sees it: the word it writes into guards, and its
// process's slot.
struct Caller {
  uint32_t id;
  uint32_t slot;
};

// The word the calling thread writes into a guard it takes.
uint32_t GuardIdOutsideTheDesktop();
inline uint32_t GuardIdOfCaller() {
  uint32_t self = SelfOwnerId();
  return self != 0 ? self : GuardIdOutsideTheDesktop();
}

// Holds the guard of one record for a scope, for the thread whose guard id is `self`. A thread
// that holds it already takes it again for free. `ended` names a process slot known to be dead,
// whose guards are taken over at once. Inline, since a named semaphore's create, open and close
// each take one.
class RecordGuard {
 public:
  RecordGuard(GuardWord& word, SemCommon& common, uint32_t self, uint32_t ended = kNoProcess)
      : word_(word) {
    uint32_t seen = 0;
    if (word_.compare_exchange_strong(seen, self, std::memory_order_acquire)) [[likely]]
      return;
    if (seen == self) {
      nested_ = true;
      return;
    }
    Wait(common, self, ended);
  }
  ~RecordGuard() {
    if (!nested_) word_.store(0, std::memory_order_release);
  }
  RecordGuard(const RecordGuard&) = delete;
  RecordGuard& operator=(const RecordGuard&) = delete;

 private:
  void Wait(SemCommon& common, uint32_t self, uint32_t ended);

  GuardWord& word_;
  bool nested_ = false;
};

// True when the calling thread holds the guard.
inline bool GuardHeld(const GuardWord& word) {
  uint32_t held = word.load(std::memory_order_relaxed);
  uint32_t self = SelfOwnerId();
  return held != 0 &&
         (held == self || (self == 0 && held == kLockHolderGuardId && ArenaLockHeld()));
}

// Makes the record's open total the sum of its per-process opens again, for a record whose
// guard was taken over from a holder that may have changed one but not yet the other. Under the
// record's guard `word`.
void Recount(const GuardWord& word, SemCommon& common);

}  // namespace pm::sem

#define PM_ASSERT_GUARDED(word) \
  PM_CHECK(::pm::sem::GuardHeld(word), "the semaphore record's guard must be held")
// The same for a caller that knows its guard id.
#define PM_ASSERT_GUARDED_BY(word, self)                     \
  PM_CHECK((word).load(std::memory_order_relaxed) == (self), \
           "the semaphore record's guard must be held")
