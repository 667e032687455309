// The variable-size block allocator inside the desktop arena. Every call needs the arena lock
// (the heap itself does not lock). Blocks carry boundary tags so that the free lists can be
// rebuilt by walking the heap when a process died in the middle of a change.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace pm {

inline constexpr size_t kHeapBins = 64;

struct ArenaHeap {
  uint64_t begin;             // address of the first block
  uint64_t end;               // address of the end sentinel block
  std::atomic<uint32_t> seq;  // odd while a change is under way
  uint32_t blocksInUse;
  uint64_t bytesFree;
  uint64_t bins[kHeapBins];  // first free block of each size class, or 0
};

void HeapInit(ArenaHeap& heap, void* begin, size_t bytes);
// Returns nullptr when no block is large enough. `align` is a power of two, at most 64 KiB.
void* HeapAlloc(ArenaHeap& heap, size_t bytes, size_t align = 16);
void HeapFree(ArenaHeap& heap, void* p);
// Usable bytes of an allocated block.
size_t HeapBlockSize(const void* p);
// True when p is the payload address of a block that is in use.
bool HeapIsBlock(const ArenaHeap& heap, const void* p);
// Rebuilds the free lists and counters from a walk of the blocks; false when the walk finds
// damaged tags (the heap is then unusable).
bool HeapRebuild(ArenaHeap& heap);
// Walks the heap and checks tags and free lists; for tests and the consistency check.
bool HeapCheck(const ArenaHeap& heap);

}  // namespace pm
