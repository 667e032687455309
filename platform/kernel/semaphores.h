// Mutex and event semaphores of the desktop (the DosXxxMutexSem and DosXxxEventSem calls): their
// records in the arena, the per-process open counts that a dead process gives back, and the
// owner-word mutex core that the kernel's own cross-process locks (the module loader) share.
// Programs use the DOS calls; only the platform calls the functions below.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

#include <pm/pmerr.h>
#include <pm/pmtypes.h>

#include "kernel/arena.h"
#include "kernel/futex.h"
#include "kernel/handles.h"
#include "kernel/process_table.h"

namespace pm {

// An atomic that a SlotTable can value-initialise and copy: assignment copies the value. Only
// for arena records whose fields are otherwise accessed atomically. The copy is relaxed: a
// table fills a record under the lock and publishes it with the slot's sequence number.
template <class T>
struct ArenaAtomic : std::atomic<T> {
  ArenaAtomic() : std::atomic<T>(T{}) {}
  ArenaAtomic(const ArenaAtomic& other) : std::atomic<T>(other.load(std::memory_order_relaxed)) {}
  ArenaAtomic& operator=(const ArenaAtomic& other) {
    this->store(other.load(std::memory_order_relaxed), std::memory_order_relaxed);
    return *this;
  }
};

// ---- The mutex core: a recursive, cross-process mutex whose owner is a thread ----
//
// The owner word is 0 when the mutex is free; otherwise it holds the owner's process slot plus 1
// (bits 24-30), its thread ordinal (bits 0-23) and bit 31 when somebody may be waiting. A
// request and release without contention is one compare-and-swap each, without the arena lock.
// A slot is handed to another process only after the cleanup of its previous process released
// every ownership, so the slot in the word always names the owner's own entry.
inline constexpr uint32_t kOwnerContended = 0x80000000u;
inline constexpr uint32_t kOwnerOrdinalMask = 0x00FFFFFFu;
inline constexpr uint32_t kMaxMutexRequests = 0xFFFF;

struct MutexCore {
  ArenaAtomic<uint32_t> owner;      // the futex word
  ArenaAtomic<uint32_t> count;      // requests of the owner; changed only by the owner
  ArenaAtomic<uint32_t> ownerDied;  // the last owner ended while owning it
};

namespace detail {
struct OwnerIdCache {
  uint32_t slot;  // the process slot that `id` was made for
  uint32_t id;
};
// Initial-exec and constant-initialised, so that reading it is a single load.
extern constinit thread_local OwnerIdCache tOwnerId __attribute__((tls_model("initial-exec")));
uint32_t MakeSelfOwnerId();
}  // namespace detail

// Owner word of the calling thread, or 0 before the process joined its desktop (or when the
// thread's ordinal does not fit the word). Every request, release and guard needs it; the
// thread's ordinal is fixed, the process slot changes only when the process joins another
// desktop.
inline uint32_t SelfOwnerId() {
  const detail::OwnerIdCache& cache = detail::tOwnerId;
  if (cache.slot == SelfSlot()) [[likely]]
    return cache.id;
  return detail::MakeSelfOwnerId();
}
inline uint32_t OwnerSlot(uint32_t owner) {
  return ((owner >> 24) & 0x7F) - 1;
}
inline uint32_t OwnerOrdinal(uint32_t owner) {
  return owner & kOwnerOrdinalMask;
}

// Called by a waiter after every wake-up; false ends the wait with ERROR_INVALID_HANDLE (the
// semaphore was closed meanwhile).
using StillValid = bool (*)(const void* context);

namespace detail {
// The parts of a request and a release that are not a free mutex taken or released at once.
uint32_t MutexCoreTakeOwnerDied(MutexCore& m);
uint32_t MutexCoreRequestTaken(MutexCore& m, uint32_t me, uint32_t timeoutMs, StillValid stillValid,
                               const void* context);
}  // namespace detail

// Requests the mutex for the calling thread (recursively), waiting at most `timeoutMs` (OS/2's
// SEM_INDEFINITE_WAIT and SEM_IMMEDIATE_RETURN apply). NO_ERROR, ERROR_SEM_OWNER_DIED (the
// caller owns it now), ERROR_TIMEOUT, ERROR_INTERRUPT (the desktop ended),
// ERROR_TOO_MANY_SEM_REQUESTS, or ERROR_INVALID_HANDLE from `stillValid`. Waits, so it must not
// be called with the arena lock held unless the timeout is SEM_IMMEDIATE_RETURN. Inline up to
// the compare-and-swap that takes a free mutex.
inline uint32_t MutexCoreRequest(MutexCore& m, uint32_t timeoutMs, StillValid stillValid = nullptr,
                                 const void* context = nullptr) {
  uint32_t me = SelfOwnerId();
  if (me == 0) return ERROR_INVALID_HANDLE;
  uint32_t free = 0;
  if (m.owner.compare_exchange_strong(free, me, std::memory_order_acquire)) [[likely]] {
    m.count.store(1, std::memory_order_relaxed);
    // The first request after a death learns of it, once.
    if (!m.ownerDied.load(std::memory_order_relaxed)) [[likely]]
      return NO_ERROR;
    return detail::MutexCoreTakeOwnerDied(m);
  }
  return detail::MutexCoreRequestTaken(m, me, timeoutMs, stillValid, context);
}

// NO_ERROR, or ERROR_NOT_OWNER when the calling thread does not own it.
inline uint32_t MutexCoreRelease(MutexCore& m) {
  uint32_t me = SelfOwnerId();
  if (me == 0 || (m.owner.load(std::memory_order_relaxed) & ~kOwnerContended) != me)
    return ERROR_NOT_OWNER;
  uint32_t count = m.count.load(std::memory_order_relaxed);
  if (count > 1) {
    m.count.store(count - 1, std::memory_order_relaxed);
    return NO_ERROR;
  }
  m.count.store(0, std::memory_order_relaxed);
  if (m.owner.exchange(0, std::memory_order_release) & kOwnerContended) WakeWord(m.owner, 1);
  return NO_ERROR;
}
// Frees the mutex if a thread of process `slot` owns it, handing ERROR_SEM_OWNER_DIED to the
// next requester. Lock held.
void MutexCoreReleaseOwnedBy(MutexCore& m, uint32_t slot);
// Frees the mutex and wakes every waiter, for a record that is being destroyed. The caller keeps
// the record from being used again meanwhile (holds its guard).
void MutexCoreWakeAll(MutexCore& m);

// ---- Semaphore records ----
inline constexpr size_t kMaxMutexSems = 1024;
inline constexpr size_t kMaxEventSems = 1024;
inline constexpr size_t kSemNameBuckets = 256;
inline constexpr uint32_t kMaxSemOpens = 0xFFFF;
inline constexpr uint32_t kMaxEventPosts = 0xFFFF;
// "\SEM32\" and at least one more character; the terminating zero counts towards CCHMAXPATH.
inline constexpr size_t kSemNameMax = CCHMAXPATH;

// What mutex and event semaphores have in common: name, sharing and who has it open.
//
// A named record whose last handle is closed stays in its name bucket, dormant: to every call
// the semaphore no longer exists, and the next DosCreate... of the name revives the record with
// a new handle. So a name that is created and closed over and over (a lock taken around every
// call of a library) costs no allocation, no change of the name buckets and no arena lock.
// Dormant records give their slots up when the table runs full.
//
// The name, hash and sharing are set when the slot is taken and stay until it is freed; opens,
// the total and the record's state change under the record's guard (sem_guard.h).
struct SemCommon {
  char name[kSemNameMax];  // upper case with '\' separators; empty when unnamed
  uint32_t nameHash;
  uint32_t nextNamed;  // index + 1 of the next record in the same name bucket, 0 at the end
  uint32_t shared;     // named or DC_SEM_SHARED; a private one is used only by its creator
  uint32_t creatorSlot;
  ArenaAtomic<uint16_t> opens[kMaxProcesses];  // per process table slot
  ArenaAtomic<uint32_t> totalOpens;            // the sum of `opens`: 0 for a dormant record
};

struct MutexSemRecord {
  SemCommon common;
  MutexCore core;
};

struct EventSemRecord {
  SemCommon common;
  ArenaAtomic<uint32_t> postCount;
  ArenaAtomic<uint32_t> postSeq;                 // the futex word: bumped by every post
  ArenaAtomic<uint16_t> waiters[kMaxProcesses];  // waiting threads per process slot
};

// A record's guard: 0, or the SelfOwnerId of the thread that holds it.
using GuardWord = ArenaAtomic<uint32_t>;

// The root record (ArenaRoot::kSemaphores). Slots are taken and freed, and the name buckets
// changed, under the arena lock; a record that has its slot is created, opened and closed under
// its guard alone; requests, releases, posts and waits touch only the atomic fields of a record.
// Lookups by name take no lock: they read the name buckets as they stand between two values of
// `namesVersion`, which is odd while a bucket changes.
struct SemaphoreTable {
  SlotTable<MutexSemRecord, kMaxMutexSems, HandleKind::kMutexSem> mutexes;
  SlotTable<EventSemRecord, kMaxEventSems, HandleKind::kEventSem> events;
  uint32_t mutexBuckets[kSemNameBuckets];  // index + 1 of the first named record, 0 when empty
  uint32_t eventBuckets[kSemNameBuckets];
  ArenaAtomic<uint32_t> namesVersion;
  // Beside the slots rather than in them: taking a slot rebuilds its record, and a thread that
  // waits for the guard of a slot that is freed and taken again must not see it reset under it.
  GuardWord mutexGuards[kMaxMutexSems];
  GuardWord eventGuards[kMaxEventSems];
};

inline SemaphoreTable& Semaphores() {
  return Root<SemaphoreTable>(ArenaRoot::kSemaphores);
}

// How many handles of a record are open in the whole desktop.
inline uint32_t TotalOpens(const SemCommon& common) {
  return common.totalOpens.load();
}

// How many semaphores of each kind exist (dormant records do not) in the desktop, for tests and
// tools. Takes the lock.
struct SemaphoreCounts {
  uint32_t mutexes;
  uint32_t events;
};
SemaphoreCounts CountSemaphores();

// The part of create, open and close that mutex and event semaphores share. A named semaphore
// whose record exists needs only the record's guard; the arena lock is taken for a new record,
// the last close of an unnamed one, and a lookup that met a change of the name buckets.
namespace sem {

enum class Kind { kMutex, kEvent };

// Creates a record with one open by the calling process, in its initial state: a mutex owned by
// the thread whose owner word `initial` is (unowned for 0), an event posted once when `initial`
// is not 0. NO_ERROR, ERROR_INVALID_NAME, ERROR_INVALID_PARAMETER (unknown attribute bits),
// ERROR_DUPLICATE_NAME, ERROR_TOO_MANY_HANDLES, or ERROR_INVALID_HANDLE for a thread that cannot
// own anything (the process is not in a desktop). *handle is written only on success.
uint32_t Create(Kind kind, const char* name, uint32_t attributes, uint32_t initial,
                uint32_t* handle);
// Opens by name (name not null) or by handle (name null, *handle given). NO_ERROR,
// ERROR_INVALID_NAME, ERROR_SEM_NOT_FOUND, ERROR_INVALID_HANDLE or ERROR_TOO_MANY_OPENS. *handle
// is written only on success.
uint32_t Open(Kind kind, const char* name, uint32_t* handle);
// Drops one open of the calling process; the record goes when its last open in the desktop is
// closed. NO_ERROR, ERROR_INVALID_HANDLE, or ERROR_SEM_BUSY for a mutex that the calling thread
// owns, or that another thread of the process owns when this is the process's last open, and for
// an event that threads of the process wait on when this is its last open.
uint32_t Close(Kind kind, uint32_t handle);

// The record of `handle` when the calling process may use it (it has it open), or nullptr.
// Reading the atomic fields needs no lock.
template <class Table>
[[gnu::always_inline]] inline auto* Usable(Table& table, uint32_t handle) {
  auto* record = table.Find(handle);
  uint32_t self = SelfSlot();
  if (!record || self >= kMaxProcesses || record->common.opens[self].load() == 0)
    return decltype(record){};
  return record;
}

}  // namespace sem
}  // namespace pm
