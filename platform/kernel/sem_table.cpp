// The semaphore table of the desktop: names, creating, opening and closing records, and giving
// back what a process that leaves or dies had open or owned.
#include <pm/pmdos.h>

#include <cstring>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/semaphores.h"

namespace pm {
namespace {

constexpr int kRootOrder = 22;
// After the window system's cleanups, which run user-visible teardown first; nothing that a
// later cleanup frees is needed here.
constexpr int kCleanupOrder = 700;
constexpr char kSemPrefix[] = "\\SEM32\\";
constexpr size_t kSemPrefixLength = sizeof kSemPrefix - 1;

struct SemName {
  uint32_t rc;
  char text[kSemNameMax];
  uint32_t hash;
};

// Names compare without regard to case and with either slash, so they are kept in one form.
SemName NormaliseName(const char* name) {
  SemName out{};
  out.rc = ERROR_INVALID_NAME;
  size_t length = strnlen(name, kSemNameMax);
  if (length >= kSemNameMax || length <= kSemPrefixLength) return out;
  uint32_t hash = 2166136261u;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20) return out;
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    out.text[i] = static_cast<char>(c);
    hash = (hash ^ c) * 16777619u;
  }
  if (std::memcmp(out.text, kSemPrefix, kSemPrefixLength) != 0) return out;
  out.hash = hash;
  out.rc = NO_ERROR;
  return out;
}

void InitTable(ArenaHeader& header) {
  header.roots[size_t(ArenaRoot::kSemaphores)] = ArenaNew<SemaphoreTable>();
}

// Runs `f(table, buckets)` on the table of `kind`.
template <class F>
decltype(auto) WithTable(sem::Kind kind, F&& f) {
  SemaphoreTable& t = Semaphores();
  if (kind == sem::Kind::kMutex) return f(t.mutexes, t.mutexBuckets);
  return f(t.events, t.eventBuckets);
}

template <class Table>
uint32_t FindNamed(Table& table, const uint32_t* buckets, const SemName& name) {
  PM_ASSERT_LOCKED();
  uint32_t next = buckets[name.hash % kSemNameBuckets];
  // Bounded, so that a damaged chain cannot loop for ever.
  for (size_t steps = 0; next != 0 && next <= Table::Capacity() && steps < Table::Capacity();
       ++steps) {
    auto& slot = table.slots[next - 1];
    const SemCommon& c = slot.value.common;
    if (slot.inUse && c.nameHash == name.hash && std::strcmp(c.name, name.text) == 0) return next;
    next = c.nextNamed;
  }
  return 0;
}

template <class Table>
void LinkNamed(Table& table, uint32_t* buckets, uint32_t index) {
  PM_ASSERT_LOCKED();
  SemCommon& c = table.slots[index].value.common;
  uint32_t& head = buckets[c.nameHash % kSemNameBuckets];
  c.nextNamed = head;
  head = index + 1;
}

template <class Table>
void UnlinkNamed(Table& table, uint32_t* buckets, uint32_t index) {
  PM_ASSERT_LOCKED();
  SemCommon& c = table.slots[index].value.common;
  uint32_t* link = &buckets[c.nameHash % kSemNameBuckets];
  for (size_t steps = 0; *link != 0 && *link <= Table::Capacity() && steps < Table::Capacity();
       ++steps) {
    if (*link == index + 1) {
      *link = c.nextNamed;
      return;
    }
    link = &table.slots[*link - 1].value.common.nextNamed;
  }
}

// Whoever still waits on a record being destroyed wakes up and finds its handle gone.
void WakeWaiters(MutexSemRecord& r) {
  MutexCoreWakeAll(r.core);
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

template <class Table>
void FreeRecord(Table& table, uint32_t* buckets, uint32_t index) {
  PM_ASSERT_LOCKED();
  auto& record = table.slots[index].value;
  if (record.common.name[0]) UnlinkNamed(table, buckets, index);
  WakeWaiters(record);
  table.Free(table.HandleAt(index));
}

void ReleaseWaits(MutexSemRecord& r, uint32_t slot) {
  MutexCoreReleaseOwnedBy(r.core, slot);
}
void ReleaseWaits(EventSemRecord& r, uint32_t slot) {
  r.waiters[slot].store(0);
}

// Returns what process `slot` held: its ownerships pass to the next requester with
// ERROR_SEM_OWNER_DIED, its opens are dropped, and records nobody has open any more go.
// Running it twice (after a repair) does no harm.
void DropProcess(uint32_t slot, const ProcessEntry&) {
  PM_ASSERT_LOCKED();
  if (slot >= kMaxProcesses) return;
  auto drop = [slot](auto& table, uint32_t* buckets) {
    for (uint32_t i = 0; i < table.Capacity(); ++i) {
      auto& s = table.slots[i];
      if (!s.inUse) continue;
      ReleaseWaits(s.value, slot);
      if (s.value.common.opens[slot].load() == 0) continue;
      s.value.common.opens[slot].store(0);
      if (TotalOpens(s.value.common) == 0) FreeRecord(table, buckets, i);
    }
  };
  WithTable(sem::Kind::kMutex, drop);
  WithTable(sem::Kind::kEvent, drop);
}

// After a process died holding the lock: records it was creating or freeing are finished off
// (a record nobody has open is freed) and the name chains are rebuilt from the records.
void RepairTable() {
  PM_ASSERT_LOCKED();
  auto repair = [](auto& table, uint32_t* buckets) {
    std::memset(buckets, 0, sizeof(uint32_t) * kSemNameBuckets);
    uint32_t used = 0;
    for (uint32_t i = 0; i < table.Capacity(); ++i) {
      auto& s = table.slots[i];
      if (s.seq.load() & 1) s.seq.fetch_add(1);
      if (!s.inUse) continue;
      if (TotalOpens(s.value.common) == 0) {
        WakeWaiters(s.value);
        s.inUse = 0;
        s.generation = (s.generation + 1) & 0xFFF;
        continue;
      }
      ++used;
      if (s.value.common.name[0]) LinkNamed(table, buckets, i);
    }
    table.used = used;
  };
  WithTable(sem::Kind::kMutex, repair);
  WithTable(sem::Kind::kEvent, repair);
}

struct Registrations {
  Registrations() {
    RegisterRootInit(kRootOrder, InitTable);
    RegisterProcessCleanup(kCleanupOrder, "semaphores", DropProcess);
    RegisterConsistencyRepair("semaphores", RepairTable);
  }
} gRegistrations;

}  // namespace

uint32_t TotalOpens(const SemCommon& common) {
  uint32_t total = 0;
  for (const auto& opens : common.opens) total += opens.load();
  return total;
}

SemaphoreCounts CountSemaphores() {
  if (!EnsureDesktop()) return {};
  ArenaLock lock;
  return {Semaphores().mutexes.used, Semaphores().events.used};
}

namespace sem {

uint32_t Create(Kind kind, const char* name, uint32_t attributes, uint32_t* handle) {
  if (attributes & ~uint32_t(DC_SEM_SHARED)) return ERROR_INVALID_PARAMETER;
  bool named = name && *name;
  SemName n{};
  if (named) {
    n = NormaliseName(name);
    if (n.rc != NO_ERROR) return n.rc;
  }
  uint32_t self = SelfSlot();
  if (self >= kMaxProcesses) return ERROR_INVALID_HANDLE;
  ArenaLock lock;
  // Mutex and event semaphores share one name space.
  if (named && (FindNamed(Semaphores().mutexes, Semaphores().mutexBuckets, n) ||
                FindNamed(Semaphores().events, Semaphores().eventBuckets, n)))
    return ERROR_DUPLICATE_NAME;
  return WithTable(kind, [&](auto& table, uint32_t* buckets) -> uint32_t {
    uint32_t h = table.Allocate();
    if (h == 0) return ERROR_TOO_MANY_HANDLES;
    SemCommon& c = table.Find(h)->common;
    c.shared = named || (attributes & DC_SEM_SHARED) ? 1 : 0;
    c.creatorSlot = self;
    c.opens[self].store(1);
    if (named) {
      std::memcpy(c.name, n.text, sizeof c.name);
      c.nameHash = n.hash;
      LinkNamed(table, buckets, IndexOf(h));
    }
    *handle = h;
    return NO_ERROR;
  });
}

uint32_t Open(Kind kind, const char* name, uint32_t* handle) {
  SemName n{};
  if (name) {
    n = NormaliseName(name);
    if (n.rc != NO_ERROR) return n.rc;
  }
  uint32_t self = SelfSlot();
  if (self >= kMaxProcesses) return ERROR_INVALID_HANDLE;
  ArenaLock lock;
  return WithTable(kind, [&](auto& table, uint32_t* buckets) -> uint32_t {
    uint32_t h = *handle;
    if (name) {
      uint32_t index = FindNamed(table, buckets, n);
      if (index == 0) return ERROR_SEM_NOT_FOUND;
      h = table.HandleAt(index - 1);
    }
    auto* record = table.Find(h);
    if (!record) return ERROR_INVALID_HANDLE;
    SemCommon& c = record->common;
    if (!c.shared && c.creatorSlot != self) return ERROR_INVALID_HANDLE;
    uint32_t opens = c.opens[self].load();
    if (opens >= kMaxSemOpens) return ERROR_TOO_MANY_OPENS;
    c.opens[self].store(uint16_t(opens + 1));
    *handle = h;
    return NO_ERROR;
  });
}

uint32_t Close(Kind kind, uint32_t handle, BusyCheck busy) {
  uint32_t self = SelfSlot();
  if (self >= kMaxProcesses) return ERROR_INVALID_HANDLE;
  ArenaLock lock;
  return WithTable(kind, [&](auto& table, uint32_t* buckets) -> uint32_t {
    auto* record = table.Find(handle);
    if (!record) return ERROR_INVALID_HANDLE;
    SemCommon& c = record->common;
    uint32_t opens = c.opens[self].load();
    if (opens == 0) return ERROR_INVALID_HANDLE;
    if (busy && busy(handle, opens == 1)) return ERROR_SEM_BUSY;
    c.opens[self].store(uint16_t(opens - 1));
    if (TotalOpens(c) == 0) FreeRecord(table, buckets, IndexOf(handle));
    return NO_ERROR;
  });
}

}  // namespace sem
}  // namespace pm
