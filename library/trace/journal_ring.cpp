// The journal ring's operations, each indivisible under the ring's shared mutex.
#include "trace/journal_ring.h"

#include <map>
#include <mutex>

namespace vimb {
namespace {

// The lock this process opened for each ring it did not create. Every hook mode creates a new
// lock for its ring; the one this process opened for the mode before is closed once the new one
// is opened here, so that a process in which hooks run keeps at most one ended mode's lock per
// ring alive instead of one per mode it ever served.
std::mutex openedMutex;
std::map<const JournalRing*, HMTX> openedLocks;

void NoteOpened(const JournalRing& ring, HMTX lock) {
  HMTX previous = NULLHANDLE;
  {
    std::lock_guard<std::mutex> guard(openedMutex);
    HMTX& slot = openedLocks[&ring];
    previous = slot;
    slot = lock;
  }
  if (previous && previous != lock) DosCloseMutexSem(previous);
}

// Holds the ring's lock for one operation. The operation runs even when the lock cannot be
// had: the hook procedures that use the ring have nobody to report a failure to, and a ring
// whose lock is gone must still answer.
class RingLock {
 public:
  explicit RingLock(JournalRing& ring) : lock_(ring.lock) {
    APIRET rc = DosRequestMutexSem(lock_, SEM_INDEFINITE_WAIT);
    if (rc == ERROR_INVALID_HANDLE) {
      // A process other than the creator must open an unnamed shared semaphore before it may
      // use it; hook procedures reach the ring from any process, so the first use opens it.
      HMTX opened = lock_;
      if (DosOpenMutexSem(nullptr, &opened) == NO_ERROR) {
        NoteOpened(ring, opened);
        DosRequestMutexSem(lock_, SEM_INDEFINITE_WAIT);
      }
    }
  }
  ~RingLock() { DosReleaseMutexSem(lock_); }
  RingLock(const RingLock&) = delete;
  RingLock& operator=(const RingLock&) = delete;

 private:
  HMTX lock_;
};

// The indices live in memory that every process of the desktop can write; reducing them keeps a
// damaged ring from reaching outside its slots.
USHORT Slot(USHORT index) {
  return index % kJournalSlots;
}
USHORT Next(USHORT index) {
  return USHORT((Slot(index) + 1) % kJournalSlots);
}
bool Empty(const JournalRing& ring) {
  return Slot(ring.readIndex) == Slot(ring.writeIndex);
}

void SoundOverflow() {
  DosBeep(600, 50);
  DosBeep(900, 50);
  DosBeep(1200, 50);
}

}  // namespace

APIRET JournalOpen(JournalRing* ring) {
  if (!ring) return ERROR_INVALID_PARAMETER;
  return DosCreateMutexSem(nullptr, &ring->lock, DC_SEM_SHARED, FALSE);
}

APIRET JournalClose(JournalRing* ring) {
  if (!ring) return ERROR_INVALID_PARAMETER;
  APIRET rc = DosCloseMutexSem(ring->lock);
  ring->lock = NULLHANDLE;
  return rc;
}

BOOL JournalPut(JournalRing* ring, const QMSG* msg, ULONG delay) {
  if (!ring) return FALSE;
  bool filled;
  {
    RingLock lock(*ring);
    USHORT slot = Slot(ring->writeIndex);
    if (msg) ring->messages[slot] = *msg;
    ring->delays[slot] = delay;
    ring->writeIndex = Next(slot);
    filled = Empty(*ring);
  }
  // Outside the lock: the beeps take 150 ms, and producers in other processes must not wait for
  // them.
  if (filled) SoundOverflow();
  return filled ? TRUE : FALSE;
}

BOOL JournalPeek(JournalRing* ring, PQMSG msg, PULONG delay) {
  if (!ring) return TRUE;
  RingLock lock(*ring);
  bool empty = Empty(*ring);
  USHORT slot = Slot(empty ? ring->lastTaken : ring->readIndex);
  if (msg) *msg = ring->messages[slot];
  if (delay) *delay = ring->delays[slot];
  return empty ? TRUE : FALSE;
}

BOOL JournalGet(JournalRing* ring, PQMSG msg, PULONG delay) {
  if (!ring) {
    if (delay) *delay = 0;
    return TRUE;
  }
  RingLock lock(*ring);
  if (Empty(*ring)) {
    if (delay) *delay = 0;
    return TRUE;
  }
  USHORT slot = Slot(ring->readIndex);
  if (msg) *msg = ring->messages[slot];
  if (delay) *delay = ring->delays[slot];
  ring->lastTaken = slot;
  ring->readIndex = Next(slot);
  return FALSE;
}

void JournalReset(JournalRing* ring) {
  if (!ring) return;
  RingLock lock(*ring);
  ring->readIndex = 0;
  ring->writeIndex = 0;
}

void JournalReplaceHead(JournalRing* ring, const QMSG* msg, ULONG delay) {
  if (!ring) return;
  RingLock lock(*ring);
  if (Empty(*ring)) return;
  USHORT slot = Slot(ring->readIndex);
  if (msg) ring->messages[slot] = *msg;
  ring->delays[slot] = delay;
}

}  // namespace vimb
