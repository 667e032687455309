// The desktop arena: one POSIX shared memory object mapped at the same fixed address in every
// process of a desktop, so that pointers into it are valid everywhere. This header describes its
// layout and the roots that the subsystems keep in it; creating and joining a desktop is in
// desktop.h. Nothing here may hold host pointers to process-private memory.
#pragma once

#include <pthread.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "kernel/arena_heap.h"

namespace pm {

// Above the low and shadow ranges of AddressSanitizer on x86-64 and far below where the host
// places mappings, so the same address is free in plain and sanitizer builds alike.
inline constexpr uintptr_t kArenaAddress = 0x200000000000ULL;
inline constexpr uint32_t kArenaMagic = 0x52414d50;  // "PMAR"
// Bumped whenever any record kept in the arena changes its layout.
inline constexpr uint32_t kArenaLayoutVersion = 5;
inline constexpr size_t kDefaultArenaBytes = 256u << 20;
inline constexpr size_t kMinArenaBytes = 16u << 20;
inline constexpr size_t kDesktopNameMax = 32;

// Subsystem roots: each subsystem keeps one record in the arena, created with the desktop.
enum class ArenaRoot : uint32_t {
  kProcesses,
  kSharedMemory,
  kSemaphores,
  kModules,
  kBeepLog,
  kWindows,
  kQueues,
  kClasses,
  kInput,
  kHooks,
  kClipboard,
  kSwitchList,
  kGraphics,
  kFramebuffer,
  kAtoms,
  kResources,
  kProfiles,
  kHelp,
  kDisplay,
  kReserved2,
  kCount
};

struct ArenaHeader {
  uint32_t magic;
  uint32_t layoutVersion;
  uint64_t size;
  std::atomic<uint32_t> ready;  // 1 once every root exists; joiners wait for it
  std::atomic<uint32_t> ended;  // futex word: non-zero once the desktop has ended
  char name[kDesktopNameMax + 1];
  int32_t screenCx;
  int32_t screenCy;
  char display[16];  // the frontend the host runs: none, x11 or auto
  uint64_t startNs;  // CLOCK_MONOTONIC at creation: the origin of WinGetCurrentTime
  int32_t hostPid;
  uint64_t hostStartTime;
  pthread_mutex_t lock;  // the global PM lock: robust and process-shared
  uint32_t repairCount;  // how often a dead lock holder was repaired (for tests and tools)
  int32_t lockHolder;    // the process whose thread holds the lock, 0 while nobody does
  ArenaHeap heap;
  void* roots[static_cast<size_t>(ArenaRoot::kCount)];
};

// The header of the joined desktop. Only valid between joining and leaving.
inline ArenaHeader& Header() {
  return *reinterpret_cast<ArenaHeader*>(kArenaAddress);
}

// True while this process has a desktop mapped.
bool ArenaMapped();

// True when [p, p + bytes) lies inside the mapped arena: the test for every pointer that comes
// from another process before anything is written through it.
bool ArenaContains(const void* p, size_t bytes);

template <class T>
T& Root(ArenaRoot id) {
  return *static_cast<T*>(Header().roots[static_cast<size_t>(id)]);
}

// Milliseconds since the desktop started.
uint32_t DesktopMilliseconds();

}  // namespace pm
