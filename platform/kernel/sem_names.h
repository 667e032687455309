// The names of the desktop's semaphores: their one normal form with its hash, and the name
// buckets of the semaphore table, which change under the arena lock and are read without it
// between two equal, even values of the table's names version. Internal to the semaphore table.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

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

// True when `name` is the text the memo holds. A name that starts at least 32 bytes before the
// end of its page is compared eight bytes at a time, which may read a few bytes past its end,
// never into another page: strcmp, which does the same, costs more than the rest of an open.
[[gnu::no_sanitize_address]] inline bool SameAsMemo(const char* name,
                                                    const detail::NameMemo& memo) {
  size_t length = memo.normal.length;  // the memo's text has its zero at `length`
  if (length >= 32 || (reinterpret_cast<uintptr_t>(name) & 4095) > 4096 - 32)
    return std::strcmp(name, memo.given) == 0;
  size_t last = length / 8;  // the word that holds the zero
  for (size_t k = 0;; ++k) {
    uint64_t given, kept;
    std::memcpy(&given, name + 8 * k, 8);
    std::memcpy(&kept, memo.given + 8 * k, 8);
    uint64_t differ = given ^ kept;
    if (k == last) {
      // Only the bytes up to the zero count.
      unsigned counted = unsigned(length % 8 + 1);
      return counted == 8 ? differ == 0 : (differ & ((uint64_t(1) << (8 * counted)) - 1)) == 0;
    }
    if (differ) return false;
  }
}

// The normal form of a caller's name. The thread's last one is kept, so that a caller that opens
// a name and then creates it, or takes the same lock over and over, normalises it once; inline,
// since that is every open and create by name.
inline const SemName& Normalised(const char* name) {
  const detail::NameMemo* memo = detail::tNameMemo;
  if (memo && memo->normal.rc == NO_ERROR && SameAsMemo(name, *memo)) [[likely]]
    return memo->normal;
  return detail::NormaliseAndRemember(name);
}

// One table with its name buckets and guards, reached from the semaphore table at offsets known
// when compiling, so that passing one costs a single pointer.
template <Kind K>
struct TableView {
  using Table = std::conditional_t<K == Kind::kMutex, decltype(SemaphoreTable::mutexes),
                                   decltype(SemaphoreTable::events)>;
  static constexpr uint32_t place = K == Kind::kMutex ? 0 : 1;  // the table's place in a SemName

  SemaphoreTable* root;

  Table& table() const {
    if constexpr (K == Kind::kMutex)
      return root->mutexes;
    else
      return root->events;
  }
  uint32_t* buckets() const {
    if constexpr (K == Kind::kMutex)
      return root->mutexBuckets;
    else
      return root->eventBuckets;
  }
  GuardWord* guards() const {
    if constexpr (K == Kind::kMutex)
      return root->mutexGuards;
    else
      return root->eventGuards;
  }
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
template <class View>
[[gnu::noinline]] uint32_t FindNamed(View view, const SemName& name) {
  PM_ASSERT_LOCKED();
  uint32_t next = view.buckets()[name.hash % kSemNameBuckets];
  // Bounded, so that a damaged chain cannot loop for ever.
  for (size_t steps = 0;
       next != 0 && next <= View::Table::Capacity() && steps < View::Table::Capacity(); ++steps) {
    auto& slot = view.table().slots[next - 1];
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

template <class View>
uint32_t WalkBucket(View view, const SemName& name) {
  uint32_t next = LoadWord(view.buckets()[name.hash % kSemNameBuckets]);
  for (size_t steps = 0;
       next != 0 && next <= View::Table::Capacity() && steps < View::Table::Capacity(); ++steps) {
    const SemCommon& c = view.table().slots[next - 1].value.common;
    // The name may be rewritten under our eyes (its record swept and the slot reused); the
    // caller's version check throws such a reading away.
    if (LoadWord(c.nameHash) == name.hash && std::memcmp(c.name, name.text, name.length + 1) == 0)
      return next;
    next = LoadWord(c.nextNamed);
  }
  return 0;
}

// The lookup of a name whose place the thread does not know for the current names version.
template <class View>
[[gnu::noinline]] Lookup LookUpByWalking(View view, const SemName& name, uint32_t before) {
  if (before & 1) return {before, 0, Lookup::kUnsettled, false};
  uint32_t index = WalkBucket(view, name);
  bool live = index &&
              view.table().slots[index - 1].value.common.totalOpens.load(std::memory_order_acquire);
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
// `before` is the names version the caller has just read (with acquire).
template <class View>
inline Lookup LookUpSince(View view, const SemName& name, uint32_t before) {
  static_assert(View::Table::Capacity() <= 0xFFFF);
  auto& version = Semaphores().namesVersion;
  const SemName::Place& place = name.places[view.place];
  if ((before & 1) || place.version != before || name.placesDesktop != Header().startNs)
      [[unlikely]]
    return LookUpByWalking(view, name, before);
  uint32_t index = place.index;
  bool live = index &&
              view.table().slots[index - 1].value.common.totalOpens.load(std::memory_order_acquire);
  std::atomic_thread_fence(std::memory_order_acquire);
  if (version.load(std::memory_order_relaxed) != before)
    return {before, 0, Lookup::kUnsettled, false};
  return {before, uint16_t(index), index ? Lookup::kFound : Lookup::kNone, live};
}

template <class View>
inline Lookup LookUpWithoutLock(View view, const SemName& name) {
  return LookUpSince(view, name, Semaphores().namesVersion.load(std::memory_order_acquire));
}

// True when record `index` still is the one of `name` that a lookup at names version `version`
// found, the names version being `now`. Under the record's guard, which keeps it from being
// freed.
template <class View>
bool StillNamed(View view, uint32_t index, const SemName& name, uint32_t version, uint32_t now) {
  if (now == version) return true;
  return view.table().slots[index].inUse && HasName(view.table().slots[index].value.common, name);
}

template <class View>
void LinkNamed(View view, uint32_t index) {
  PM_ASSERT_LOCKED();
  SemCommon& c = view.table().slots[index].value.common;
  uint32_t& head = view.buckets()[c.nameHash % kSemNameBuckets];
  StoreWord(c.nextNamed, head);
  StoreWord(head, index + 1);
}

template <class View>
void UnlinkNamed(View view, uint32_t index) {
  PM_ASSERT_LOCKED();
  SemCommon& c = view.table().slots[index].value.common;
  uint32_t* link = &view.buckets()[c.nameHash % kSemNameBuckets];
  for (size_t steps = 0;
       *link != 0 && *link <= View::Table::Capacity() && steps < View::Table::Capacity(); ++steps) {
    if (*link == index + 1) {
      StoreWord(*link, c.nextNamed);
      return;
    }
    link = &view.table().slots[*link - 1].value.common.nextNamed;
  }
}

}  // namespace pm::sem
