// The owner-word mutex shared by mutex semaphores and the kernel's own cross-process locks.
#include <pm/pmerr.h>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/semaphores.h"
#include "kernel/threads.h"

namespace pm {
namespace {

uint32_t WithoutFlag(uint32_t owner) {
  return owner & ~kOwnerContended;
}

// The first request after a death learns of it, once.
uint32_t TakeOwnership(MutexCore& m) {
  m.count.store(1, std::memory_order_relaxed);
  if (m.ownerDied.load(std::memory_order_relaxed) && m.ownerDied.exchange(0))
    return ERROR_SEM_OWNER_DIED;
  return NO_ERROR;
}

void ReleaseAsDied(MutexCore& m) {
  PM_ASSERT_LOCKED();
  // Set before the word is cleared, so that the acquiring compare-and-swap sees it.
  m.ownerDied.store(1);
  m.count.store(0);
  m.owner.store(0);
  WakeWord(m.owner);
}

// Looks whether the owner named in `seen` has ended without anybody noticing yet: a thread of
// this process that exited, or another process that died. A dead process is reaped at once, so
// that the waiter need not wait for the desktop host's reaper.
void RecoverFromDeadOwner(MutexCore& m, uint32_t seen) {
  PM_ASSERT_UNLOCKED();
  uint32_t slot = OwnerSlot(seen);
  if (slot >= kMaxProcesses) return;
  if (slot == SelfSlot()) {
    if (ThreadAlive(OwnerOrdinal(seen))) return;
    ArenaLock lock;
    if (WithoutFlag(m.owner.load()) == WithoutFlag(seen)) ReleaseAsDied(m);
    return;
  }
  const ProcessEntry& entry = Root<ProcessTable>(ArenaRoot::kProcesses).entries[slot];
  if (EntryAlive(entry)) return;
  ArenaLock lock;
  ReapDeadProcesses();
  // A slot freed without the cleanup having run cannot keep an ownership either.
  if (entry.state == ProcessState::kFree && WithoutFlag(m.owner.load()) == WithoutFlag(seen))
    ReleaseAsDied(m);
}

}  // namespace

constinit thread_local detail::OwnerIdCache detail::tOwnerId
    __attribute__((tls_model("initial-exec"))) = {kNoProcess, 0};

uint32_t detail::MakeSelfOwnerId() {
  uint32_t slot = SelfSlot();
  uint32_t ordinal = CurrentThreadOrdinal();
  if (slot >= kMaxProcesses || ordinal == 0 || ordinal > kOwnerOrdinalMask) return 0;
  tOwnerId = {slot, ((slot + 1) << 24) | ordinal};
  return tOwnerId.id;
}

uint32_t detail::MutexCoreTakeOwnerDied(MutexCore& m) {
  return m.ownerDied.exchange(0) ? ERROR_SEM_OWNER_DIED : NO_ERROR;
}

uint32_t detail::MutexCoreRequestTaken(MutexCore& m, uint32_t me, uint32_t timeoutMs,
                                       StillValid stillValid, const void* context) {
  uint32_t cur = m.owner.load(std::memory_order_relaxed);
  if (WithoutFlag(cur) == me) {
    uint32_t count = m.count.load(std::memory_order_relaxed);
    if (count >= kMaxMutexRequests) return ERROR_TOO_MANY_SEM_REQUESTS;
    m.count.store(count + 1, std::memory_order_relaxed);
    return NO_ERROR;
  }

  // Built only here: reading the clock would double the cost of an uncontended request.
  Deadline deadline = Deadline::FromOs2Timeout(timeoutMs);
  Clock::time_point lastOwnerCheck = Clock::now();
  for (;;) {
    cur = m.owner.load(std::memory_order_relaxed);
    if (cur == 0) {
      // Others may be asleep behind us, so the word keeps the contended flag.
      if (!m.owner.compare_exchange_strong(cur, me | kOwnerContended, std::memory_order_acquire))
        continue;
      // A record destroyed while we woke up is free too, but not ours to take.
      if (stillValid && !stillValid(context)) {
        m.owner.store(0);
        WakeWord(m.owner);
        return ERROR_INVALID_HANDLE;
      }
      return TakeOwnership(m);
    }
    if (!(cur & kOwnerContended)) {
      if (!m.owner.compare_exchange_strong(cur, cur | kOwnerContended)) continue;
      cur |= kOwnerContended;
    }
    if (DesktopEnded()) return ERROR_INTERRUPT;
    if (deadline.Expired()) return ERROR_TIMEOUT;
    PM_ASSERT_UNLOCKED();  // waiting under the lock would stall the desktop
    WaitWord(m.owner, cur, deadline);
    if (stillValid && !stillValid(context)) return ERROR_INVALID_HANDLE;
    // The owner's liveness costs a look at /proc, so it is checked once per wait slice.
    if (Clock::now() - lastOwnerCheck >= kWaitSlice && m.owner.load() == cur) {
      lastOwnerCheck = Clock::now();
      RecoverFromDeadOwner(m, cur);
    }
  }
}

void MutexCoreReleaseOwnedBy(MutexCore& m, uint32_t slot) {
  PM_ASSERT_LOCKED();
  uint32_t owner = m.owner.load();
  if (owner != 0 && OwnerSlot(owner) == slot) ReleaseAsDied(m);
}

void MutexCoreWakeAll(MutexCore& m) {
  m.count.store(0, std::memory_order_relaxed);
  m.ownerDied.store(0, std::memory_order_relaxed);
  // Nobody sleeps on a free word: waiters set the contended flag on an owned one only.
  if (m.owner.load() == 0) return;
  if (m.owner.exchange(0) & kOwnerContended) WakeWord(m.owner);
}

}  // namespace pm
