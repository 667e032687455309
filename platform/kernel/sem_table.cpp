// The semaphore table of the desktop: names, creating, opening and closing records, and giving
// back what a process that leaves or dies had open or owned.
#include <pm/pmdos.h>

#include <atomic>
#include <cstring>
#include <memory>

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
  uint32_t hash;
  size_t length;
  char text[kSemNameMax];  // only the first length + 1 bytes are set
};

// Names compare without regard to case and with either slash, so they are kept in one form.
// Every open and create goes through here: the buffer is not cleared beyond the name, and the
// hash takes eight characters at a time from a register rather than reading back what was just
// stored.
void NormaliseName(const char* name, SemName* out) {
  constexpr uint64_t kMultiplier = 0xff51afd7ed558ccdULL;
  out->rc = ERROR_INVALID_NAME;
  size_t length = strnlen(name, kSemNameMax);
  if (length >= kSemNameMax || length <= kSemPrefixLength) return;
  bool control = false;
  uint64_t hash = 0x9e3779b97f4a7c15ULL ^ length, word = 0;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    control |= c < 0x20;
    c = c == '/' ? '\\' : c;
    c = c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c;
    out->text[i] = static_cast<char>(c);
    word |= uint64_t(c) << (8 * (i & 7));
    if ((i & 7) == 7) {
      hash = (hash ^ word) * kMultiplier;
      hash ^= hash >> 32;
      word = 0;
    }
  }
  out->text[length] = '\0';
  if (control || std::memcmp(out->text, kSemPrefix, kSemPrefixLength) != 0) return;
  hash = (hash ^ word) * kMultiplier;
  out->hash = static_cast<uint32_t>(hash ^ (hash >> 29));
  out->length = length;
  out->rc = NO_ERROR;
}

// The last name the thread normalised: a caller that opens a name and then creates it, or takes
// the same lock over and over, normalises it once.
struct NameMemo {
  char given[kSemNameMax];
  SemName normal;
};

const SemName& Normalised(const char* name) {
  // Kept off the thread's static block, which the memo would bloat in every thread.
  static thread_local std::unique_ptr<NameMemo> memo __attribute__((tls_model("initial-exec")));
  if (!memo) {
    memo = std::make_unique<NameMemo>();
    memo->normal.rc = ERROR_INVALID_NAME;
  }
  // Both end in a zero within their buffers, so neither is read past its end.
  if (memo->normal.rc == NO_ERROR && std::strcmp(name, memo->given) == 0) return memo->normal;
  NormaliseName(name, &memo->normal);
  if (memo->normal.rc == NO_ERROR) std::memcpy(memo->given, name, memo->normal.length + 1);
  return memo->normal;
}

bool Named(const SemCommon& c) {
  return c.name[0] != '\0';
}

// The name buckets change only between BeginNamesChange and EndNamesChange, under the lock; a
// reader without the lock trusts what it read only if the version stayed the same and even.
void BeginNamesChange() {
  PM_ASSERT_LOCKED();
  auto& version = Semaphores().namesVersion;
  version.store(version.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
  std::atomic_thread_fence(std::memory_order_release);
}
void EndNamesChange() {
  PM_ASSERT_LOCKED();
  auto& version = Semaphores().namesVersion;
  version.store(version.load(std::memory_order_relaxed) + 1, std::memory_order_release);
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

// Chain words are read by opens that take no lock, so they are read and written atomically.
uint32_t LoadWord(const uint32_t& word) {
  return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(word)).load(std::memory_order_relaxed);
}
void StoreWord(uint32_t& word, uint32_t value) {
  std::atomic_ref<uint32_t>(word).store(value, std::memory_order_relaxed);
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
    if (slot.inUse && c.nameHash == name.hash &&
        std::memcmp(c.name, name.text, name.length + 1) == 0)
      return next;
    next = c.nextNamed;
  }
  return 0;
}

// What an open without the lock found out about a name.
enum class Lookup { kMissing, kPresent, kUnsettled };

// Looks for a live record of `name` without the lock. kMissing is certain: at one moment while
// the buckets stood still the name had no record, or only a dormant one. kUnsettled when they
// changed meanwhile: the caller asks again under the lock.
template <class Table>
Lookup LookUpWithoutLock(Table& table, const uint32_t* buckets, const SemName& name) {
  auto& version = Semaphores().namesVersion;
  uint32_t before = version.load(std::memory_order_acquire);
  if (before & 1) return Lookup::kUnsettled;
  Lookup result = Lookup::kMissing;
  uint32_t next = LoadWord(buckets[name.hash % kSemNameBuckets]);
  for (size_t steps = 0; next != 0 && next <= Table::Capacity() && steps < Table::Capacity();
       ++steps) {
    const SemCommon& c = table.slots[next - 1].value.common;
    // The name may be rewritten under our eyes (its record swept and the slot reused); the
    // version check below throws such a reading away.
    if (LoadWord(c.nameHash) == name.hash && std::memcmp(c.name, name.text, name.length + 1) == 0) {
      if (c.totalOpens.load(std::memory_order_acquire) > 0) result = Lookup::kPresent;
      break;
    }
    next = LoadWord(c.nextNamed);
  }
  std::atomic_thread_fence(std::memory_order_acquire);
  return version.load(std::memory_order_relaxed) == before ? result : Lookup::kUnsettled;
}

template <class Table>
void LinkNamed(Table& table, uint32_t* buckets, uint32_t index) {
  PM_ASSERT_LOCKED();
  SemCommon& c = table.slots[index].value.common;
  uint32_t& head = buckets[c.nameHash % kSemNameBuckets];
  StoreWord(c.nextNamed, head);
  StoreWord(head, index + 1);
}

template <class Table>
void UnlinkNamed(Table& table, uint32_t* buckets, uint32_t index) {
  PM_ASSERT_LOCKED();
  SemCommon& c = table.slots[index].value.common;
  uint32_t* link = &buckets[c.nameHash % kSemNameBuckets];
  for (size_t steps = 0; *link != 0 && *link <= Table::Capacity() && steps < Table::Capacity();
       ++steps) {
    if (*link == index + 1) {
      StoreWord(*link, c.nextNamed);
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

// A record whose last handle was closed: a named one goes dormant, an unnamed one is freed.
template <class Table>
void Retire(Table& table, uint32_t index) {
  PM_ASSERT_LOCKED();
  auto& record = table.slots[index].value;
  WakeWaiters(record);
  if (!Named(record.common)) table.Free(table.HandleAt(index));
}

// A revived record starts as a new semaphore would; its name and bucket stay.
// Under the lock, and published by the release of the record's open total.
void ResetState(MutexSemRecord& r) {
  r.core.count.store(0, std::memory_order_relaxed);
  r.core.ownerDied.store(0, std::memory_order_relaxed);
  r.core.owner.store(0, std::memory_order_relaxed);
}
void ResetState(EventSemRecord& r) {
  r.postCount.store(0, std::memory_order_relaxed);
  for (auto& waiters : r.waiters) waiters.store(0, std::memory_order_relaxed);
}

// Open counts change only under the lock; readers without it load them atomically.
void SetOpens(ArenaAtomic<uint16_t>& opens, uint32_t value) {
  opens.store(uint16_t(value), std::memory_order_relaxed);
}
void SetTotal(SemCommon& c, uint32_t value) {
  c.totalOpens.store(value, std::memory_order_release);
}

// Makes dormant record `index` the new semaphore of its name, open once by process `self`, with
// a handle of its own: handles of its earlier life stay invalid.
template <class Table>
uint32_t Revive(Table& table, uint32_t index, uint32_t self) {
  PM_ASSERT_LOCKED();
  auto& slot = table.slots[index];
  uint32_t seq = slot.seq.load(std::memory_order_relaxed);
  slot.seq.store(seq + 1, std::memory_order_relaxed);
  slot.generation = (slot.generation + 1) & 0xFFF;
  if (slot.generation == 0) slot.generation = 1;
  ResetState(slot.value);
  SemCommon& c = slot.value.common;
  c.shared = 1;
  c.creatorSlot = self;
  SetOpens(c.opens[self], 1);
  SetTotal(c, 1);
  slot.seq.store(seq + 2, std::memory_order_release);
  return table.HandleAt(index);
}

// Frees the slots of the table's dormant records, for a table that has run full.
template <class Table>
void SweepDormant(Table& table, uint32_t* buckets) {
  PM_ASSERT_LOCKED();
  BeginNamesChange();
  for (uint32_t i = 0; i < table.Capacity(); ++i) {
    auto& s = table.slots[i];
    if (!s.inUse || TotalOpens(s.value.common) != 0) continue;
    UnlinkNamed(table, buckets, i);
    table.Free(table.HandleAt(i));
  }
  EndNamesChange();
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
  auto drop = [slot](auto& table, uint32_t*) {
    for (uint32_t i = 0; i < table.Capacity(); ++i) {
      auto& s = table.slots[i];
      if (!s.inUse) continue;
      ReleaseWaits(s.value, slot);
      SemCommon& c = s.value.common;
      uint32_t opens = c.opens[slot].load();
      if (opens == 0) continue;
      SetOpens(c.opens[slot], 0);
      uint32_t total = TotalOpens(c) - opens;
      SetTotal(c, total);
      if (total == 0) Retire(table, i);
    }
  };
  WithTable(sem::Kind::kMutex, drop);
  WithTable(sem::Kind::kEvent, drop);
}

uint32_t SumOpens(const SemCommon& common) {
  uint32_t total = 0;
  for (const auto& opens : common.opens) total += opens.load();
  return total;
}

// After a process died holding the lock: records it was creating, opening or closing are
// finished off (their open totals counted again, a record nobody has open retired) and the name
// chains are rebuilt from the records.
void RepairTable() {
  PM_ASSERT_LOCKED();
  auto& version = Semaphores().namesVersion;
  // Odd while the chains are rebuilt, whatever the dead holder left it at.
  version.store(version.load() | 1);
  auto repair = [](auto& table, uint32_t* buckets) {
    std::memset(buckets, 0, sizeof(uint32_t) * kSemNameBuckets);
    uint32_t used = 0;
    for (uint32_t i = 0; i < table.Capacity(); ++i) {
      auto& s = table.slots[i];
      if (s.seq.load() & 1) s.seq.fetch_add(1);
      if (!s.inUse) continue;
      SemCommon& c = s.value.common;
      SetTotal(c, SumOpens(c));
      if (TotalOpens(c) == 0 && !Named(c)) {
        WakeWaiters(s.value);
        s.inUse = 0;
        s.generation = (s.generation + 1) & 0xFFF;
        continue;
      }
      ++used;
      if (Named(c)) LinkNamed(table, buckets, i);
    }
    table.used = used;
  };
  WithTable(sem::Kind::kMutex, repair);
  WithTable(sem::Kind::kEvent, repair);
  version.store(version.load() + 1, std::memory_order_release);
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

SemaphoreCounts CountSemaphores() {
  if (!EnsureDesktop()) return {};
  ArenaLock lock;
  return {CountLive(Semaphores().mutexes), CountLive(Semaphores().events)};
}

namespace sem {

uint32_t Create(Kind kind, const char* name, uint32_t attributes, uint32_t* handle) {
  if (attributes & ~uint32_t(DC_SEM_SHARED)) return ERROR_INVALID_PARAMETER;
  bool named = name && *name;
  const SemName* n = nullptr;
  if (named) {
    n = &Normalised(name);
    if (n->rc != NO_ERROR) return n->rc;
  }
  uint32_t self = SelfSlot();
  if (self >= kMaxProcesses) return ERROR_INVALID_HANDLE;
  ArenaLock lock;
  uint32_t dormant = 0;
  if (named) {
    // Mutex and event semaphores share one name space; a dormant record does not count.
    SemaphoreTable& t = Semaphores();
    uint32_t mutex = FindNamed(t.mutexes, t.mutexBuckets, *n);
    uint32_t event = FindNamed(t.events, t.eventBuckets, *n);
    if ((mutex && TotalOpens(t.mutexes.slots[mutex - 1].value.common) > 0) ||
        (event && TotalOpens(t.events.slots[event - 1].value.common) > 0))
      return ERROR_DUPLICATE_NAME;
    dormant = kind == Kind::kMutex ? mutex : event;
  }
  return WithTable(kind, [&](auto& table, uint32_t* buckets) -> uint32_t {
    if (dormant) {
      *handle = Revive(table, dormant - 1, self);
      return NO_ERROR;
    }
    uint32_t h = table.Allocate();
    if (h == 0) {
      SweepDormant(table, buckets);
      h = table.Allocate();
    }
    if (h == 0) return ERROR_TOO_MANY_HANDLES;
    SemCommon& c = table.Find(h)->common;
    c.shared = named || (attributes & DC_SEM_SHARED) ? 1 : 0;
    c.creatorSlot = self;
    SetOpens(c.opens[self], 1);
    SetTotal(c, 1);
    if (named) {
      std::memcpy(c.name, n->text, n->length + 1);
      c.nameHash = n->hash;
      BeginNamesChange();
      LinkNamed(table, buckets, IndexOf(h));
      EndNamesChange();
    }
    *handle = h;
    return NO_ERROR;
  });
}

uint32_t Open(Kind kind, const char* name, uint32_t* handle) {
  const SemName* n = nullptr;
  if (name) {
    n = &Normalised(name);
    if (n->rc != NO_ERROR) return n->rc;
    bool missing = WithTable(kind, [&](auto& table, uint32_t* buckets) {
      return LookUpWithoutLock(table, buckets, *n) == Lookup::kMissing;
    });
    if (missing) return ERROR_SEM_NOT_FOUND;
  }
  uint32_t self = SelfSlot();
  if (self >= kMaxProcesses) return ERROR_INVALID_HANDLE;
  ArenaLock lock;
  return WithTable(kind, [&](auto& table, uint32_t* buckets) -> uint32_t {
    uint32_t h = *handle;
    if (name) {
      uint32_t index = FindNamed(table, buckets, *n);
      if (index == 0) return ERROR_SEM_NOT_FOUND;
      h = table.HandleAt(index - 1);
    }
    auto* record = table.Find(h);
    if (!record) return ERROR_INVALID_HANDLE;
    SemCommon& c = record->common;
    // A dormant record is no semaphore: its name is free and its old handles are stale.
    if (TotalOpens(c) == 0) return name ? ERROR_SEM_NOT_FOUND : ERROR_INVALID_HANDLE;
    if (!c.shared && c.creatorSlot != self) return ERROR_INVALID_HANDLE;
    uint32_t opens = c.opens[self].load();
    if (opens >= kMaxSemOpens) return ERROR_TOO_MANY_OPENS;
    SetOpens(c.opens[self], opens + 1);
    SetTotal(c, TotalOpens(c) + 1);
    *handle = h;
    return NO_ERROR;
  });
}

uint32_t Close(Kind kind, uint32_t handle, BusyCheck busy) {
  uint32_t self = SelfSlot();
  if (self >= kMaxProcesses) return ERROR_INVALID_HANDLE;
  ArenaLock lock;
  return WithTable(kind, [&](auto& table, uint32_t*) -> uint32_t {
    auto* record = table.Find(handle);
    if (!record) return ERROR_INVALID_HANDLE;
    SemCommon& c = record->common;
    uint32_t opens = c.opens[self].load();
    if (opens == 0) return ERROR_INVALID_HANDLE;
    if (busy && busy(handle, opens == 1)) return ERROR_SEM_BUSY;
    SetOpens(c.opens[self], opens - 1);
    uint32_t total = TotalOpens(c) - 1;
    SetTotal(c, total);
    if (total == 0) Retire(table, IndexOf(handle));
    return NO_ERROR;
  });
}

}  // namespace sem
}  // namespace pm
