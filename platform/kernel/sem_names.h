// The names of the desktop's semaphores: their one normal form with its hash, and the name
// buckets of the semaphore table, which change under the arena lock and are read without it
// between two equal, even values of the table's names version. Internal to the semaphore table.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <pm/pmerr.h>

#include "kernel/arena.h"
#include "kernel/lock.h"
#include "kernel/semaphores.h"

namespace pm::sem {

struct SemName {
  uint32_t rc;  // NO_ERROR, or ERROR_INVALID_NAME for a text that is no semaphore name
  uint32_t hash;
  size_t length;
  char text[kSemNameMax];  // upper case with '\' separators; only length + 1 bytes are set

  // Where a lookup last found the name's record in each table (index + 1, or 0 for none): true
  // for as long as the names version stays what it was then, in the same desktop, since a
  // record's name changes only with its slot, and slots of named records are freed and taken
  // only together with a change of the name buckets.
  struct Place {
    uint32_t version;  // odd: nothing known
    uint32_t index;
  };
  mutable uint64_t placesDesktop;  // the desktop's start time
  mutable Place places[2];
};

namespace detail {
struct NameMemo {
  char given[kSemNameMax];
  SemName normal;
};
// The thread's memo, made on its first name. Initial-exec and constant-initialised, so that
// reading it is a single load.
extern constinit thread_local NameMemo* tNameMemo __attribute__((tls_model("initial-exec")));
const SemName& NormaliseAndRemember(const char* name);
}  // namespace detail

// The normal form of a caller's name. The thread's last one is kept, so that a caller that opens
// a name and then creates it, or takes the same lock over and over, normalises it once; inline,
// since that is every open and create by name.
inline const SemName& Normalised(const char* name) {
  const detail::NameMemo* memo = detail::tNameMemo;
  // Both end in a zero within their buffers, so neither is read past its end.
  if (memo && memo->normal.rc == NO_ERROR && std::strcmp(name, memo->given) == 0) [[likely]]
    return memo->normal;
  return detail::NormaliseAndRemember(name);
}

// One table with its name buckets and guards; `place` selects the table's place in a SemName.
template <class Table>
struct TableView {
  Table& table;
  uint32_t* buckets;
  GuardWord* guards;
  uint32_t place;
};

// Bracket every change of the name buckets. Lock held.
void BeginNamesChange();
void EndNamesChange();

// Chain words are read by lookups that take no lock, so they are read and written atomically.
inline uint32_t LoadWord(const uint32_t& word) {
  return std::atomic_ref<uint32_t>(const_cast<uint32_t&>(word)).load(std::memory_order_relaxed);
}
inline void StoreWord(uint32_t& word, uint32_t value) {
  std::atomic_ref<uint32_t>(word).store(value, std::memory_order_relaxed);
}

inline bool Named(const SemCommon& c) {
  return c.name[0] != '\0';
}

inline bool HasName(const SemCommon& c, const SemName& name) {
  return c.nameHash == name.hash && std::memcmp(c.name, name.text, name.length + 1) == 0;
}

// Index + 1 of the record of `name` in the table (live or dormant), or 0. Lock held.
template <class Table>
[[gnu::noinline]] uint32_t FindNamed(const TableView<Table>& view, const SemName& name) {
  PM_ASSERT_LOCKED();
  uint32_t next = view.buckets[name.hash % kSemNameBuckets];
  // Bounded, so that a damaged chain cannot loop for ever.
  for (size_t steps = 0; next != 0 && next <= Table::Capacity() && steps < Table::Capacity();
       ++steps) {
    auto& slot = view.table.slots[next - 1];
    if (slot.inUse && HasName(slot.value.common, name)) return next;
    next = slot.value.common.nextNamed;
  }
  return 0;
}

// What a lookup without the lock found: no record of the name, or its record (index + 1) and
// whether it was live then; kUnsettled when the buckets changed meanwhile. What it found held
// at one moment while the buckets stood still, at names version `version`; the caller takes the
// record's guard and looks again before it changes anything.
struct Lookup {
  enum What : uint8_t { kNone, kFound, kUnsettled };
  // Eight bytes, so that the result comes back in one register.
  uint32_t version;
  uint16_t index;
  What what;
  bool live;
};

template <class Table>
uint32_t WalkBucket(const TableView<Table>& view, const SemName& name) {
  uint32_t next = LoadWord(view.buckets[name.hash % kSemNameBuckets]);
  for (size_t steps = 0; next != 0 && next <= Table::Capacity() && steps < Table::Capacity();
       ++steps) {
    const SemCommon& c = view.table.slots[next - 1].value.common;
    // The name may be rewritten under our eyes (its record swept and the slot reused); the
    // caller's version check throws such a reading away.
    if (LoadWord(c.nameHash) == name.hash && std::memcmp(c.name, name.text, name.length + 1) == 0)
      return next;
    next = LoadWord(c.nextNamed);
  }
  return 0;
}

// The lookup of a name whose place the thread does not know for the current names version.
template <class Table>
[[gnu::noinline]] Lookup LookUpByWalking(const TableView<Table>& view, const SemName& name,
                                         uint32_t before) {
  if (before & 1) return {before, 0, Lookup::kUnsettled, false};
  uint32_t index = WalkBucket(view, name);
  bool live =
      index && view.table.slots[index - 1].value.common.totalOpens.load(std::memory_order_acquire);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (Semaphores().namesVersion.load(std::memory_order_relaxed) != before)
    return {before, 0, Lookup::kUnsettled, false};
  uint64_t desktop = Header().startNs;
  if (name.placesDesktop != desktop) {
    for (auto& place : name.places) place.version = 1;
    name.placesDesktop = desktop;
  }
  name.places[view.place] = {before, index};
  return {before, uint16_t(index), index ? Lookup::kFound : Lookup::kNone, live};
}

// Inline, for the lookup of a name whose place the thread knows: every open and create by name.
template <class Table>
inline Lookup LookUpWithoutLock(const TableView<Table>& view, const SemName& name) {
  static_assert(Table::Capacity() <= 0xFFFF);
  auto& version = Semaphores().namesVersion;
  uint32_t before = version.load(std::memory_order_acquire);
  const SemName::Place& place = name.places[view.place];
  if ((before & 1) || place.version != before || name.placesDesktop != Header().startNs)
      [[unlikely]]
    return LookUpByWalking(view, name, before);
  uint32_t index = place.index;
  bool live =
      index && view.table.slots[index - 1].value.common.totalOpens.load(std::memory_order_acquire);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (version.load(std::memory_order_relaxed) != before)
    return {before, 0, Lookup::kUnsettled, false};
  return {before, uint16_t(index), index ? Lookup::kFound : Lookup::kNone, live};
}

// True when record `index` still is the one of `name` that a lookup at names version `version`
// found. Under the record's guard, which keeps it from being freed.
template <class Table>
bool StillNamed(const TableView<Table>& view, uint32_t index, const SemName& name,
                uint32_t version) {
  if (Semaphores().namesVersion.load(std::memory_order_acquire) == version) return true;
  return view.table.slots[index].inUse && HasName(view.table.slots[index].value.common, name);
}

template <class Table>
void LinkNamed(const TableView<Table>& view, uint32_t index) {
  PM_ASSERT_LOCKED();
  SemCommon& c = view.table.slots[index].value.common;
  uint32_t& head = view.buckets[c.nameHash % kSemNameBuckets];
  StoreWord(c.nextNamed, head);
  StoreWord(head, index + 1);
}

template <class Table>
void UnlinkNamed(const TableView<Table>& view, uint32_t index) {
  PM_ASSERT_LOCKED();
  SemCommon& c = view.table.slots[index].value.common;
  uint32_t* link = &view.buckets[c.nameHash % kSemNameBuckets];
  for (size_t steps = 0; *link != 0 && *link <= Table::Capacity() && steps < Table::Capacity();
       ++steps) {
    if (*link == index + 1) {
      StoreWord(*link, c.nextNamed);
      return;
    }
    link = &view.table.slots[*link - 1].value.common.nextNamed;
  }
}

}  // namespace pm::sem
