// Handles of the emulated system: 32-bit values that encode a kind, a reuse counter and a slot
// index, so that a stale, random or wrong-kind handle is rejected instead of dereferenced.
// SlotTable is the fixed-size table in the arena that hands them out; it needs the arena lock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <new>

#include "kernel/lock.h"

namespace pm {

enum class HandleKind : uint32_t {
  kNone = 0,
  kMutexSem = 1,
  kEventSem = 2,
  kModule = 3,
  kQueue = 4,
  kAnchor = 5,
  kPointer = 6,
  kSwitch = 7,
  kWindow = 8,
  kPresSpace = 9,
  kEnum = 10,
  kProfile = 11,
  kHelp = 12,
  kFind = 13,
  kMisc = 14,
};

inline constexpr uint32_t MakeHandle(HandleKind kind, uint32_t generation, uint32_t index) {
  return (static_cast<uint32_t>(kind) << 28) | ((generation & 0xFFF) << 16) | (index & 0xFFFF);
}
inline constexpr HandleKind KindOf(uint32_t h) { return static_cast<HandleKind>(h >> 28); }
inline constexpr uint32_t GenerationOf(uint32_t h) { return (h >> 16) & 0xFFF; }
inline constexpr uint32_t IndexOf(uint32_t h) { return h & 0xFFFF; }

// A table of N records of T in the arena. A slot in use has an odd `seq` only while it is being
// changed; its generation grows each time the slot is freed, which retires all old handles.
template <class T, size_t N, HandleKind Kind>
struct SlotTable {
  static_assert(N <= 0x10000);

  struct Slot {
    uint32_t inUse;
    uint32_t generation;
    std::atomic<uint32_t> seq;
    T value;
  };

  Slot slots[N];
  uint32_t used;

  static constexpr size_t Capacity() { return N; }

  // Takes a free slot, value-initialises its record and returns its handle; 0 when full.
  uint32_t Allocate() {
    PM_ASSERT_LOCKED();
    for (size_t i = 0; i < N; ++i) {
      Slot& s = slots[i];
      if (s.inUse) continue;
      s.seq.fetch_add(1);
      // Records may hold atomics (futex words), so they are rebuilt rather than assigned.
      s.value.~T();
      new (&s.value) T{};
      s.inUse = 1;
      s.seq.fetch_add(1);
      ++used;
      // Generation 0 never appears in a handle, so that no handle is a small number.
      if ((s.generation & 0xFFF) == 0) s.generation++;
      return MakeHandle(Kind, s.generation, uint32_t(i));
    }
    return 0;
  }

  void Free(uint32_t handle) {
    PM_ASSERT_LOCKED();
    Slot* s = SlotOf(handle);
    if (!s) return;
    s->inUse = 0;
    s->generation = (s->generation + 1) & 0xFFF;
    --used;
  }

  // The record a handle names, or nullptr for a handle that is stale, random or of another kind.
  // Reading without the lock is allowed for fields that are written atomically.
  T* Find(uint32_t handle) {
    Slot* s = SlotOf(handle);
    return s ? &s->value : nullptr;
  }

  uint32_t HandleAt(size_t index) const {
    const Slot& s = slots[index];
    return s.inUse ? MakeHandle(Kind, s.generation, uint32_t(index)) : 0;
  }

  Slot* SlotOf(uint32_t handle) {
    if (KindOf(handle) != Kind) return nullptr;
    uint32_t index = IndexOf(handle);
    if (index >= N) return nullptr;
    Slot& s = slots[index];
    if (!s.inUse || (s.generation & 0xFFF) != GenerationOf(handle)) return nullptr;
    return &s;
  }
};

}  // namespace pm
