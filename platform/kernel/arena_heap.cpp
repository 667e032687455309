#include "kernel/arena_heap.h"

#include <bit>
#include <cstring>

namespace pm {
namespace {

constexpr uint32_t kUsedTag = 0xB10C0001;
constexpr uint32_t kFreeTag = 0xB10C0000;
constexpr size_t kUnit = 16;
constexpr uint32_t kMinUnits = 2;  // header plus the two free-list links

struct Block {
  uint32_t tag;
  uint32_t units;      // size of the whole block in 16-byte units, header included
  uint32_t prevUnits;  // size of the block before; a hint that rebuilding recomputes
  uint32_t spare;
};
static_assert(sizeof(Block) == kUnit);

struct FreeLinks {
  uint64_t next;
  uint64_t prev;
};

Block* At(uint64_t addr) { return reinterpret_cast<Block*>(addr); }
uint64_t Addr(const void* p) { return reinterpret_cast<uint64_t>(p); }
FreeLinks* Links(Block* b) { return reinterpret_cast<FreeLinks*>(b + 1); }
Block* Next(Block* b) { return At(Addr(b) + uint64_t(b->units) * kUnit); }

size_t BinOf(uint32_t units) {
  if (units < 32) return units;
  unsigned log = std::bit_width(units) - 1;  // >= 5
  size_t bin = 32 + (log - 5) * 2 + ((units >> (log - 1)) & 1);
  return bin < kHeapBins ? bin : kHeapBins - 1;
}

// Odd while a change runs, so that a repair after a crash knows to rebuild.
class Change {
 public:
  explicit Change(ArenaHeap& h) : h_(h) { h_.seq.fetch_add(1, std::memory_order_acq_rel); }
  ~Change() { h_.seq.fetch_add(1, std::memory_order_acq_rel); }

 private:
  ArenaHeap& h_;
};

void Unlink(ArenaHeap& h, Block* b) {
  FreeLinks* l = Links(b);
  if (l->prev)
    Links(At(l->prev))->next = l->next;
  else
    h.bins[BinOf(b->units)] = l->next;
  if (l->next) Links(At(l->next))->prev = l->prev;
  h.bytesFree -= uint64_t(b->units) * kUnit;
}

void Link(ArenaHeap& h, Block* b) {
  size_t bin = BinOf(b->units);
  FreeLinks* l = Links(b);
  l->prev = 0;
  l->next = h.bins[bin];
  if (l->next) Links(At(l->next))->prev = Addr(b);
  h.bins[bin] = Addr(b);
  h.bytesFree += uint64_t(b->units) * kUnit;
}

// Splits `units` off the front of free block b (already unlinked); the rest goes back free.
// The new header of the rest is written before b shrinks, so a walk stays valid at every step.
void SplitFront(ArenaHeap& h, Block* b, uint32_t units) {
  uint32_t rest = b->units - units;
  if (rest < kMinUnits) return;
  Block* r = At(Addr(b) + uint64_t(units) * kUnit);
  r->tag = kFreeTag;
  r->units = rest;
  r->prevUnits = units;
  r->spare = 0;
  b->units = units;
  Next(r)->prevUnits = rest;
  Link(h, r);
}

}  // namespace

void HeapInit(ArenaHeap& h, void* begin, size_t bytes) {
  uint64_t start = (Addr(begin) + kUnit - 1) & ~uint64_t(kUnit - 1);
  uint64_t stop = (Addr(begin) + bytes) & ~uint64_t(kUnit - 1);
  std::memset(static_cast<void*>(&h), 0, sizeof h);
  h.begin = start;
  h.end = stop - kUnit;
  uint64_t units = (h.end - start) / kUnit;
  // Sizes are 32-bit unit counts: cap the heap at 64 GiB.
  if (units > UINT32_MAX) units = UINT32_MAX;
  Block* first = At(start);
  first->tag = kFreeTag;
  first->units = uint32_t(units);
  first->prevUnits = 0;
  first->spare = 0;
  h.end = start + units * kUnit;
  Block* sentinel = At(h.end);
  sentinel->tag = kUsedTag;
  sentinel->units = 1;
  sentinel->prevUnits = uint32_t(units);
  sentinel->spare = 0;
  Link(h, first);
}

void* HeapAlloc(ArenaHeap& h, size_t bytes, size_t align) {
  if (align < kUnit) align = kUnit;
  if (bytes > (uint64_t(UINT32_MAX) - 8) * kUnit) return nullptr;
  uint32_t need = uint32_t((bytes + kUnit - 1) / kUnit) + 1;
  if (need < kMinUnits) need = kMinUnits;
  Change change(h);
  for (size_t bin = BinOf(need); bin < kHeapBins; ++bin) {
    for (uint64_t a = h.bins[bin]; a; a = Links(At(a))->next) {
      Block* b = At(a);
      if (b->units < need) continue;
      uint64_t payload = (a + kUnit + align - 1) & ~uint64_t(align - 1);
      uint64_t lead = payload - kUnit - a;  // bytes before the aligned block
      if (lead != 0 && lead < kMinUnits * kUnit) {
        payload += align;  // the lead fragment must be able to stand as a free block
        lead = payload - kUnit - a;
      }
      if (lead / kUnit + need > b->units) continue;
      Unlink(h, b);
      if (lead) {
        // Keep the lead as a free block and allocate from the block behind it.
        uint32_t leadUnits = uint32_t(lead / kUnit);
        Block* rest = At(a + lead);
        rest->tag = kFreeTag;
        rest->units = b->units - leadUnits;
        rest->prevUnits = leadUnits;
        rest->spare = 0;
        b->units = leadUnits;
        Next(rest)->prevUnits = rest->units;
        Link(h, b);
        b = rest;
      }
      SplitFront(h, b, need);
      b->tag = kUsedTag;
      ++h.blocksInUse;
      return b + 1;
    }
  }
  return nullptr;
}

void HeapFree(ArenaHeap& h, void* p) {
  if (!p) return;
  Block* b = reinterpret_cast<Block*>(p) - 1;
  if (b->tag != kUsedTag) return;  // not ours or freed twice: leave the heap alone
  Change change(h);
  b->tag = kFreeTag;
  --h.blocksInUse;
  Block* next = Next(b);
  if (next->tag == kFreeTag) {
    Unlink(h, next);
    b->units += next->units;
    Next(b)->prevUnits = b->units;
  }
  if (Addr(b) > h.begin) {
    Block* prev = At(Addr(b) - uint64_t(b->prevUnits) * kUnit);
    if (prev->tag == kFreeTag && Next(prev) == b) {
      Unlink(h, prev);
      prev->units += b->units;
      Next(prev)->prevUnits = prev->units;
      b = prev;
    }
  }
  Link(h, b);
}

size_t HeapBlockSize(const void* p) {
  const Block* b = reinterpret_cast<const Block*>(p) - 1;
  return (size_t(b->units) - 1) * kUnit;
}

bool HeapIsBlock(const ArenaHeap& h, const void* p) {
  uint64_t a = Addr(p);
  if (a < h.begin + kUnit || a > h.end || (a & (kUnit - 1))) return false;
  // Walking is the only way to be sure; callers use this on the slow, validating paths only.
  for (uint64_t at = h.begin; at < h.end;) {
    Block* b = At(at);
    if ((b->tag != kUsedTag && b->tag != kFreeTag) || b->units == 0) return false;
    if (at + kUnit == a) return b->tag == kUsedTag;
    if (at > a) return false;
    at += uint64_t(b->units) * kUnit;
  }
  return false;
}

bool HeapRebuild(ArenaHeap& h) {
  std::memset(h.bins, 0, sizeof h.bins);
  h.bytesFree = 0;
  h.blocksInUse = 0;
  uint32_t prevUnits = 0;
  Block* prev = nullptr;
  for (uint64_t at = h.begin; at < h.end;) {
    Block* b = At(at);
    if ((b->tag != kUsedTag && b->tag != kFreeTag) || b->units == 0 ||
        at + uint64_t(b->units) * kUnit > h.end)
      return false;
    b->prevUnits = prevUnits;
    if (b->tag == kFreeTag && prev && prev->tag == kFreeTag) {
      prev->units += b->units;  // two free neighbours left by an interrupted free
    } else {
      if (prev && prev->tag == kFreeTag) Link(h, prev);
      if (b->tag == kUsedTag) ++h.blocksInUse;
      prev = b;
    }
    prevUnits = prev->units;
    at = Addr(prev) + uint64_t(prev->units) * kUnit;
  }
  if (prev && prev->tag == kFreeTag) Link(h, prev);
  At(h.end)->prevUnits = prev ? prev->units : 0;
  if (h.seq.load() & 1) h.seq.fetch_add(1);
  return true;
}

bool HeapCheck(const ArenaHeap& h) {
  uint64_t freeBytes = 0;
  uint32_t used = 0;
  uint32_t prevUnits = 0;
  bool prevFree = false;
  for (uint64_t at = h.begin; at < h.end;) {
    Block* b = At(at);
    if ((b->tag != kUsedTag && b->tag != kFreeTag) || b->units == 0) return false;
    if (b->prevUnits != prevUnits) return false;
    bool isFree = b->tag == kFreeTag;
    if (isFree && prevFree) return false;  // neighbours must have merged
    if (isFree)
      freeBytes += uint64_t(b->units) * kUnit;
    else
      ++used;
    prevFree = isFree;
    prevUnits = b->units;
    at += uint64_t(b->units) * kUnit;
  }
  uint64_t listed = 0;
  for (size_t bin = 0; bin < kHeapBins; ++bin)
    for (uint64_t a = h.bins[bin]; a; a = Links(At(a))->next) {
      if (At(a)->tag != kFreeTag || BinOf(At(a)->units) != bin) return false;
      listed += uint64_t(At(a)->units) * kUnit;
    }
  return freeBytes == listed && freeBytes == h.bytesFree && used == h.blocksInUse;
}

}  // namespace pm
