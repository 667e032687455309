// Shared memory of the desktop (DosAllocSharedMem and friends): blocks come from the arena heap,
// so a block has the same address in every process, and a table in the arena records who holds
// each one. Private memory (DosAllocMem) comes from the host and is tracked per process. The
// internal calls below are for the platform itself (the clipboard); programs use the DOS calls.
#pragma once

#include <pm/pmtypes.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "kernel/process_table.h"

namespace pm {

inline constexpr size_t kMaxSharedBlocks = 1024;
inline constexpr size_t kSharedMemNameMax = CCHMAXPATH;  // with the terminating zero
inline constexpr uint32_t kPageBytes = 4096;

// One shared block. `seq` is odd while the record is being changed, so that the repair after a
// process died holding the lock can tell a half-made record from a whole one.
struct SharedBlock {
  std::atomic<uint32_t> seq;
  uint32_t inUse;
  uint64_t base;  // address in the arena; page-aligned
  uint64_t size;  // whole pages
  uint32_t flags;
  uint32_t systemHolds;                  // held by the platform itself (the clipboard)
  uint32_t processHolds[kMaxProcesses];  // per process table slot
  uint8_t processAccess[kMaxProcesses];  // PAG_READ and PAG_WRITE granted to each holder
  char name[kSharedMemNameMax];          // upper case; empty for an unnamed block
};

// The root record (ArenaRoot::kSharedMemory). Only shared_mem.cpp changes it, under the lock.
struct SharedMemTable {
  uint32_t highWater;  // no record at or above this index is in use
  SharedBlock blocks[kMaxSharedBlocks];
};

// What SharedMemQuery reports about one block.
struct SharedMemInfo {
  uint64_t size;
  uint32_t flags;
  uint32_t holdingProcesses;  // how many processes hold it
  uint32_t holdsOfCaller;     // the calling process's count
  uint32_t systemHolds;
};

// Moves one hold of the calling process on the block at `base` to the system, as the clipboard
// does when it takes a block over. NO_ERROR, or ERROR_INVALID_ADDRESS when `base` is not a block
// that the caller holds. Takes the arena lock (it may already be held).
uint32_t SharedMemTakeBySystem(void* base);

// Drops one hold of the system; the block is freed when nobody holds it any more.
// NO_ERROR, or ERROR_INVALID_ADDRESS when the system holds no such block. Takes the arena lock.
uint32_t SharedMemReleaseBySystem(void* base);

// True when [p, p + bytes) lies inside one shared block that is in use. Takes the arena lock.
bool SharedMemRangeValid(const void* p, size_t bytes);

// The bytes from `p` to the end of the shared block that holds it, when the process in table
// slot `slot` holds that block with the access asked for (PAG_READ, PAG_WRITE or both); 0
// otherwise. What a pointer from another process may reach. Takes the arena lock.
size_t SharedMemRoom(const void* p, uint32_t slot, ULONG access);

// Holders of the block at `base`, for tools and tests; false when it is not a shared block.
bool SharedMemQuery(const void* base, SharedMemInfo* info);

}  // namespace pm
