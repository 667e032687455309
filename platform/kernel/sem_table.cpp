// The semaphore table of the desktop: creating, opening and closing records, and giving back
// what a process that leaves or dies had open or owned.
//
// Every change of a record is made under its guard, and each step below looks at the record
// again once it holds the guard: what a lookup without the lock found may have changed before.
// Such a step answers kUnderTheLock when it needs the arena lock after all (a new slot, the last
// close of an unnamed record, a record swept meanwhile); the caller then does it again under
// the lock, where the same step always gives an OS/2 result.
#include <pm/pmdos.h>

#include <cstring>
#include <optional>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/sem_guard.h"
#include "kernel/sem_names.h"
#include "kernel/semaphores.h"

namespace pm {
namespace sem {
namespace {

constexpr int kRootOrder = 22;
// After the window system's cleanups, which run user-visible teardown first; nothing that a
// later cleanup frees is needed here.
constexpr int kCleanupOrder = 700;

// No OS/2 result: a plain value rather than an empty std::optional, which compilers hand back
// through memory in a way that stalls the caller.
constexpr uint32_t kUnderTheLock = UINT32_MAX;

TableView<Kind::kMutex> Mutexes() {
  return {&Semaphores()};
}
TableView<Kind::kEvent> Events() {
  return {&Semaphores()};
}

// Runs `f(own)` on the table of `kind`.
template <class F>
decltype(auto) WithTable(Kind kind, F&& f) {
  if (kind == Kind::kMutex) return f(Mutexes());
  return f(Events());
}

// Runs `f(own, other)`: the table of `kind` and the one whose names it must not clash with.
template <class F>
decltype(auto) WithTables(Kind kind, F&& f) {
  if (kind == Kind::kMutex) return f(Mutexes(), Events());
  return f(Events(), Mutexes());
}

template <class View>
SemCommon& CommonAt(View view, uint32_t index) {
  return view.table().slots[index].value.common;
}

// Whoever still waits on a record being destroyed wakes up and finds its handle gone. Nobody
// waits on a free mutex, and what else a dormant record holds is set anew when it is revived.
void WakeWaiters(MutexSemRecord& r) {
  if (r.core.owner.load(std::memory_order_relaxed) != 0) MutexCoreWakeAll(r.core);
}
void WakeWaiters(EventSemRecord& r) {
  r.postSeq.fetch_add(1);
  for (const auto& waiters : r.waiters) {
    if (waiters.load()) {
      WakeWord(r.postSeq);
      break;
    }
  }
}

// A new or revived record starts as a new semaphore would. Published by the release of the
// record's open total and of its guard.
void ResetState(MutexSemRecord& r, uint32_t owner) {
  r.core.count.store(owner ? 1 : 0, std::memory_order_relaxed);
  r.core.ownerDied.store(0, std::memory_order_relaxed);
  r.core.owner.store(owner, std::memory_order_relaxed);
}
void ResetState(EventSemRecord& r, uint32_t posted) {
  r.postCount.store(posted ? 1 : 0, std::memory_order_relaxed);
  for (auto& waiters : r.waiters) waiters.store(0, std::memory_order_relaxed);
}

// Readers without the guard load opens and totals atomically.
void SetOpens(ArenaAtomic<uint16_t>& opens, uint32_t value) {
  opens.store(uint16_t(value), std::memory_order_relaxed);
}
void SetTotal(SemCommon& c, uint32_t value) {
  c.totalOpens.store(value, std::memory_order_release);
}

// A record whose last handle was closed: a named one goes dormant, an unnamed one is freed.
// `self` holds the record's guard.
template <class View>
void Retire(View view, uint32_t index, uint32_t self) {
  PM_ASSERT_GUARDED_BY(view.guards()[index], self);
  auto& record = view.table().slots[index].value;
  WakeWaiters(record);
  if (!Named(record.common)) {
    PM_ASSERT_LOCKED();
    view.table().Free(view.table().HandleAt(index));
  }
}

// Makes dormant record `index` the new semaphore of its name, open once by the caller's process,
// with a handle of its own: handles of its earlier life stay invalid. The caller holds the
// record's guard.
template <class View>
uint32_t Revive(View view, uint32_t index, Caller caller, uint32_t initial) {
  PM_ASSERT_GUARDED_BY(view.guards()[index], caller.id);
  uint32_t self = caller.slot;
  auto& slot = view.table().slots[index];
  slot.generation = (slot.generation + 1) & 0xFFF;
  if (slot.generation == 0) slot.generation = 1;
  ResetState(slot.value, initial);
  SemCommon& c = slot.value.common;
  c.shared = 1;
  c.creatorSlot = self;
  SetOpens(c.opens[self], 1);
  SetTotal(c, 1);
  return view.table().HandleAt(index);
}

// Frees the slots of the table's dormant records, for a table that has run full.
template <class View>
[[gnu::noinline]] void SweepDormant(View view) {
  PM_ASSERT_LOCKED();
  BeginNamesChange();
  for (uint32_t i = 0; i < view.table().Capacity(); ++i) {
    auto& s = view.table().slots[i];
    if (!s.inUse || TotalOpens(s.value.common) != 0) continue;
    RecordGuard guard(view.guards()[i], s.value.common, GuardIdOfCaller());
    if (TotalOpens(s.value.common) != 0) continue;  // revived meanwhile
    UnlinkNamed(view, i);
    view.table().Free(view.table().HandleAt(i));
  }
  EndNamesChange();
}

// The calling thread, or a zero id when it cannot take a guard (its process is not in the
// desktop).
Caller ThisCaller() {
  uint32_t id = SelfOwnerId();
  return {id, OwnerSlot(id)};
}

// ---- Open ----

// Opens record `index` once more for process `self`: the record of `name` that a lookup at
// names version `version` found, or (name null) the one `*handle` names.
template <class View>
uint32_t OpenRecord(View view, uint32_t index, const SemName* name, uint32_t version,
                    uint32_t* handle, Caller caller) {
  SemCommon& c = CommonAt(view, index);
  RecordGuard guard(view.guards()[index], c, caller.id);
  uint32_t self = caller.slot;
  if (name) {
    uint32_t now = Semaphores().namesVersion.load(std::memory_order_acquire);
    if (!StillNamed(view, index, *name, version, now)) return kUnderTheLock;
  } else if (!view.table().Find(*handle)) {
    return ERROR_INVALID_HANDLE;
  }
  // A dormant record is no semaphore: its name is free and its old handles are stale.
  uint32_t total = TotalOpens(c);
  if (total == 0) return name ? ERROR_SEM_NOT_FOUND : ERROR_INVALID_HANDLE;
  if (!c.shared && c.creatorSlot != self) return ERROR_INVALID_HANDLE;
  uint32_t opens = c.opens[self].load(std::memory_order_relaxed);
  if (opens >= kMaxSemOpens) return ERROR_TOO_MANY_OPENS;
  SetOpens(c.opens[self], opens + 1);
  SetTotal(c, total + 1);
  *handle = view.table().HandleAt(index);
  return NO_ERROR;
}

template <class View>
[[gnu::noinline]] uint32_t OpenByNameUnderTheLock(View view, const SemName& name, uint32_t* handle,
                                                  Caller self) {
  ArenaLock lock;
  uint32_t index = FindNamed(view, name);
  if (index == 0) return ERROR_SEM_NOT_FOUND;
  return OpenRecord(view, index - 1, &name, Semaphores().namesVersion.load(), handle, self);
}

template <class View>
uint32_t OpenByName(View view, const SemName& name, uint32_t* handle) {
  Lookup found = LookUpWithoutLock(view, name);
  if (found.what == Lookup::kNone || (found.what == Lookup::kFound && !found.live))
    return ERROR_SEM_NOT_FOUND;
  Caller self = ThisCaller();
  if (self.id == 0) return ERROR_INVALID_HANDLE;
  if (found.what == Lookup::kFound) {
    uint32_t rc = OpenRecord(view, found.index - 1, &name, found.version, handle, self);
    if (rc != kUnderTheLock) return rc;
  }
  return OpenByNameUnderTheLock(view, name, handle, self);
}

// ---- Close ----

// A close must not leave a thread of the process owning a semaphore the process no longer has
// open, nor drop the calling thread's own ownership.
bool BusyHere(const MutexSemRecord& r, Caller caller, bool lastOfProcess) {
  uint32_t owner = r.core.owner.load();
  if (owner == 0) return false;
  if ((owner & ~kOwnerContended) == caller.id) return true;
  return lastOfProcess && OwnerSlot(owner) == caller.slot;
}
// Closing the process's last handle while its own threads wait would pull the semaphore from
// under them.
bool BusyHere(const EventSemRecord& r, Caller caller, bool lastOfProcess) {
  return lastOfProcess && r.waiters[caller.slot].load() > 0;
}

template <class View>
uint32_t CloseRecord(View view, uint32_t handle, Caller caller) {
  uint32_t index = IndexOf(handle);
  RecordGuard guard(view.guards()[index], CommonAt(view, index), caller.id);
  uint32_t self = caller.slot;
  auto* record = view.table().Find(handle);
  if (!record) return ERROR_INVALID_HANDLE;
  SemCommon& c = record->common;
  uint32_t opens = c.opens[self].load(std::memory_order_relaxed);
  if (opens == 0) return ERROR_INVALID_HANDLE;
  if (BusyHere(*record, caller, opens == 1)) return ERROR_SEM_BUSY;
  uint32_t total = TotalOpens(c) - 1;
  // Freeing the slot needs the lock.
  if (total == 0 && !Named(c) && !ArenaLockHeld()) return kUnderTheLock;
  SetOpens(c.opens[self], opens - 1);
  SetTotal(c, total);
  if (total == 0) Retire(view, index, caller.id);
  return NO_ERROR;
}

template <class View>
[[gnu::noinline]] uint32_t CloseUnderTheLock(View view, uint32_t handle, Caller self) {
  ArenaLock lock;
  return CloseRecord(view, handle, self);
}

// ---- Create ----

// Revives the dormant record of `name` under its guard alone. The record of the name in the
// other table is made or revived only by a creation under the lock, which takes this record's
// guard first; so with none there now, none comes while the guard is held.
template <class Own, class Other>
uint32_t CreateWithoutLock(Own own, Other other, const SemName& name, uint32_t initial,
                           uint32_t* handle, Caller caller) {
  Lookup found = LookUpWithoutLock(own, name);
  if (found.what != Lookup::kFound) return kUnderTheLock;  // a new record is made under the lock
  if (found.live) return ERROR_DUPLICATE_NAME;
  uint32_t index = found.index - 1;
  SemCommon& c = CommonAt(own, index);
  RecordGuard guard(own.guards()[index], c, caller.id);
  uint32_t now = Semaphores().namesVersion.load(std::memory_order_acquire);
  if (!StillNamed(own, index, name, found.version, now)) return kUnderTheLock;
  if (TotalOpens(c) > 0) return ERROR_DUPLICATE_NAME;
  Lookup rival = LookUpSince(other, name, now);
  if (rival.what == Lookup::kFound && rival.live) return ERROR_DUPLICATE_NAME;
  if (rival.what != Lookup::kNone) return kUnderTheLock;
  *handle = Revive(own, index, caller, initial);
  return NO_ERROR;
}

// Holds the guards of the records of one name in both tables, the mutex record's first.
class NameGuards {
 public:
  template <class Own, class Other>
  NameGuards(Kind kind, Own own, uint32_t ownIndex, Other other, uint32_t otherIndex) {
    if (kind == Kind::kMutex) {
      Take(own, ownIndex, first_);
      Take(other, otherIndex, second_);
    } else {
      Take(other, otherIndex, first_);
      Take(own, ownIndex, second_);
    }
  }

 private:
  // index + 1, or 0 for a table without a record of the name.
  template <class View>
  static void Take(View view, uint32_t index, std::optional<RecordGuard>& guard) {
    if (index)
      guard.emplace(view.guards()[index - 1], CommonAt(view, index - 1), GuardIdOfCaller());
  }

  std::optional<RecordGuard> first_;
  std::optional<RecordGuard> second_;
};

template <class Own, class Other>
uint32_t CreateLocked(Kind kind, Own own, Other other, const SemName* name, uint32_t attributes,
                      uint32_t initial, uint32_t* handle, Caller caller) {
  PM_ASSERT_LOCKED();
  uint32_t self = caller.slot;
  uint32_t ownIndex = name ? FindNamed(own, *name) : 0;
  uint32_t otherIndex = name ? FindNamed(other, *name) : 0;
  NameGuards guards(kind, own, ownIndex, other, otherIndex);
  // Mutex and event semaphores share one name space; a dormant record does not count.
  if ((ownIndex && TotalOpens(CommonAt(own, ownIndex - 1)) > 0) ||
      (otherIndex && TotalOpens(CommonAt(other, otherIndex - 1)) > 0))
    return ERROR_DUPLICATE_NAME;
  if (ownIndex) {
    *handle = Revive(own, ownIndex - 1, caller, initial);
    return NO_ERROR;
  }
  uint32_t h = own.table().Allocate();
  if (h == 0) {
    SweepDormant(own);
    h = own.table().Allocate();
  }
  if (h == 0) return ERROR_TOO_MANY_HANDLES;
  uint32_t index = IndexOf(h);
  SemCommon& c = CommonAt(own, index);
  // A thread whose lookup found the slot's earlier record may be about to look at it.
  RecordGuard guard(own.guards()[index], c, caller.id);
  ResetState(own.table().slots[index].value, initial);
  c.shared = name || (attributes & DC_SEM_SHARED) ? 1 : 0;
  c.creatorSlot = self;
  SetOpens(c.opens[self], 1);
  SetTotal(c, 1);
  if (name) {
    std::memcpy(c.name, name->text, name->length + 1);
    c.nameHash = name->hash;
    BeginNamesChange();
    LinkNamed(own, index);
    EndNamesChange();
  }
  *handle = h;
  return NO_ERROR;
}

[[gnu::noinline]] uint32_t CreateUnderTheLock(Kind kind, const SemName* name, uint32_t attributes,
                                              uint32_t initial, uint32_t* handle, Caller self) {
  ArenaLock lock;
  return WithTables(kind, [&](auto own, auto other) {
    return CreateLocked(kind, own, other, name, attributes, initial, handle, self);
  });
}

// ---- A process that leaves or dies, a lock holder that died ----

void ReleaseWaits(MutexSemRecord& r, uint32_t slot) {
  MutexCoreReleaseOwnedBy(r.core, slot);
}
void ReleaseWaits(EventSemRecord& r, uint32_t slot) {
  r.waiters[slot].store(0);
}

// Returns what process `slot` held: its ownerships pass to the next requester with
// ERROR_SEM_OWNER_DIED, its opens are dropped, and records nobody has open any more go. A dead
// process may have died holding guards, even of free slots; they are taken over here, before its
// slot can be given to another process. Running it twice (after a repair) does no harm.
void DropProcess(uint32_t slot, const ProcessEntry&) {
  PM_ASSERT_LOCKED();
  if (slot >= kMaxProcesses) return;
  uint32_t ended = slot == SelfSlot() ? kNoProcess : slot;
  auto drop = [slot, ended](auto view) {
    for (uint32_t i = 0; i < view.table().Capacity(); ++i) {
      auto& s = view.table().slots[i];
      uint32_t holder = view.guards()[i].load();
      bool heldByEnded = holder != 0 && ended != kNoProcess && OwnerSlot(holder) == ended;
      if (!s.inUse && !heldByEnded) continue;
      RecordGuard guard(view.guards()[i], s.value.common, GuardIdOfCaller(), ended);
      if (!s.inUse) continue;
      ReleaseWaits(s.value, slot);
      SemCommon& c = s.value.common;
      uint32_t opens = c.opens[slot].load();
      if (opens == 0) continue;
      SetOpens(c.opens[slot], 0);
      uint32_t total = TotalOpens(c) - opens;
      SetTotal(c, total);
      if (total == 0) Retire(view, i, GuardIdOfCaller());
    }
  };
  drop(Mutexes());
  drop(Events());
}

// After a process died holding the lock: records it was creating, opening or closing are
// finished off (their open totals counted again, a record nobody has open retired) and the name
// chains are rebuilt from the records.
void RepairTable() {
  PM_ASSERT_LOCKED();
  auto& version = Semaphores().namesVersion;
  // Odd while the chains are rebuilt, whatever the dead holder left it at.
  version.store(version.load() | 1);
  auto repair = [](auto view) {
    std::memset(view.buckets(), 0, sizeof(uint32_t) * kSemNameBuckets);
    uint32_t used = 0;
    for (uint32_t i = 0; i < view.table().Capacity(); ++i) {
      auto& s = view.table().slots[i];
      if (s.seq.load() & 1) s.seq.fetch_add(1);
      if (!s.inUse) continue;
      SemCommon& c = s.value.common;
      RecordGuard guard(view.guards()[i], c, GuardIdOfCaller());
      Recount(view.guards()[i], c);
      if (TotalOpens(c) == 0 && !Named(c)) {
        WakeWaiters(s.value);
        s.inUse = 0;
        s.generation = (s.generation + 1) & 0xFFF;
        continue;
      }
      ++used;
      if (Named(c)) LinkNamed(view, i);
    }
    view.table().used = used;
  };
  repair(Mutexes());
  repair(Events());
  version.store(version.load() + 1, std::memory_order_release);
}

void InitTable(ArenaHeader& header) {
  header.roots[size_t(ArenaRoot::kSemaphores)] = ArenaNew<SemaphoreTable>();
}

struct Registrations {
  Registrations() {
    RegisterRootInit(kRootOrder, InitTable);
    RegisterProcessCleanup(kCleanupOrder, "semaphores", DropProcess);
    RegisterConsistencyRepair("semaphores", RepairTable);
  }
} gRegistrations;

template <class Table>
uint32_t CountLive(const Table& table) {
  uint32_t live = 0;
  for (const auto& s : table.slots) live += s.inUse && TotalOpens(s.value.common) > 0;
  return live;
}

}  // namespace

[[gnu::flatten]] uint32_t Create(Kind kind, const char* name, uint32_t attributes, uint32_t initial,
                                 uint32_t* handle) {
  if (attributes & ~uint32_t(DC_SEM_SHARED)) return ERROR_INVALID_PARAMETER;
  const SemName* n = nullptr;
  if (name && *name) {
    n = &Normalised(name);
    if (n->rc != NO_ERROR) return n->rc;
  }
  Caller self = ThisCaller();
  if (self.id == 0) return ERROR_INVALID_HANDLE;
  if (n) {
    uint32_t rc = WithTables(kind, [&](auto own, auto other) {
      return CreateWithoutLock(own, other, *n, initial, handle, self);
    });
    if (rc != kUnderTheLock) return rc;
  }
  return CreateUnderTheLock(kind, n, attributes, initial, handle, self);
}

[[gnu::flatten]] uint32_t Open(Kind kind, const char* name, uint32_t* handle) {
  const SemName* n = nullptr;
  if (name) {
    n = &Normalised(name);
    if (n->rc != NO_ERROR) return n->rc;
  }
  return WithTable(kind, [&](auto view) -> uint32_t {
    if (n) return OpenByName(view, *n, handle);
    Caller self = ThisCaller();
    if (self.id == 0) return ERROR_INVALID_HANDLE;
    if (!view.table().Find(*handle)) return ERROR_INVALID_HANDLE;
    return OpenRecord(view, IndexOf(*handle), nullptr, 0, handle, self);
  });
}

[[gnu::flatten]] uint32_t Close(Kind kind, uint32_t handle) {
  Caller self = ThisCaller();
  if (self.id == 0) return ERROR_INVALID_HANDLE;
  return WithTable(kind, [&](auto view) -> uint32_t {
    if (!view.table().Find(handle)) return ERROR_INVALID_HANDLE;
    uint32_t rc = CloseRecord(view, handle, self);
    if (rc != kUnderTheLock) return rc;
    return CloseUnderTheLock(view, handle, self);
  });
}

}  // namespace sem

SemaphoreCounts CountSemaphores() {
  if (!EnsureDesktop()) return {};
  ArenaLock lock;
  return {sem::CountLive(Semaphores().mutexes), sem::CountLive(Semaphores().events)};
}

}  // namespace pm
