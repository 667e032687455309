#include "kernel/sem_guard.h"

#include <sched.h>
#include <time.h>

#include "kernel/lock.h"
#include "kernel/threads.h"

namespace pm::sem {
namespace {

// A holder keeps a guard for a few dozen instructions, so a waiter spins first; one that waits
// longer found a holder that was preempted, stopped or killed.
constexpr uint32_t kSpinRounds = 128;
constexpr uint32_t kYieldRounds = 2048;
// Looking whether a holder lives costs a look at /proc, so it is done every so many rounds.
constexpr uint32_t kRoundsPerLivenessCheck = 256;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

void Nap() {
  timespec ts{0, 1000000};  // 1 ms
  nanosleep(&ts, nullptr);
}

// True when the thread that the word names can no longer release it.
bool HolderEnded(uint32_t holder) {
  if (holder == kLockHolderGuardId) return ArenaLockHeld();
  uint32_t slot = OwnerSlot(holder);
  // No thread writes such a word: it is damaged, and nobody else will clear it.
  if (slot >= kMaxProcesses) return true;
  if (slot == SelfSlot()) return !ThreadAlive(OwnerOrdinal(holder));
  return !EntryAlive(Root<ProcessTable>(ArenaRoot::kProcesses).entries[slot]);
}

}  // namespace

uint32_t GuardIdOutsideTheDesktop() {
  PM_CHECK(ArenaLockHeld(), "a thread outside the desktop takes a semaphore guard");
  return kLockHolderGuardId;
}

void RecordGuard::Wait(SemCommon& common, uint32_t self, uint32_t ended) {
  for (uint32_t round = 1;; ++round) {
    uint32_t seen = word_.load(std::memory_order_relaxed);
    if (seen == 0) {
      if (word_.compare_exchange_weak(seen, self, std::memory_order_acquire)) return;
      continue;
    }
    bool gone = (ended != kNoProcess && OwnerSlot(seen) == ended) ||
                (round % kRoundsPerLivenessCheck == 0 && HolderEnded(seen));
    if (gone) {
      // Whoever wins the exchange owns the repair; the others go on waiting for it.
      if (word_.compare_exchange_strong(seen, self, std::memory_order_acquire)) {
        Recount(word_, common);
        return;
      }
      continue;
    }
    if (round < kSpinRounds)
      Pause();
    else if (round < kYieldRounds)
      sched_yield();
    else
      Nap();
  }
}

void Recount(const GuardWord& word, SemCommon& common) {
  PM_ASSERT_GUARDED(word);
  uint32_t total = 0;
  for (const auto& opens : common.opens) total += opens.load(std::memory_order_relaxed);
  common.totalOpens.store(total, std::memory_order_release);
}

}  // namespace pm::sem
