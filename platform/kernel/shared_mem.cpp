// DosAllocSharedMem, DosGetNamedSharedMem, DosGiveSharedMem, DosGetSharedMem, DosAllocMem and
// DosFreeMem. Shared blocks live in the arena heap and are counted per holder; private blocks
// are host mappings that only this process knows about.
#include "kernel/shared_mem.h"

#include <pm/pmdos.h>
#include <pm/pmerr.h>
#include <sys/mman.h>

#include <climits>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "kernel/desktop.h"
#include "kernel/lock.h"

namespace pm {
namespace {

constexpr ULONG kPermFlags = PAG_READ | PAG_WRITE | PAG_EXECUTE;
constexpr ULONG kAllocFlags = kPermFlags | PAG_GUARD | PAG_COMMIT | OBJ_TILE;
constexpr ULONG kSharedFlags = kAllocFlags | OBJ_GIVEABLE | OBJ_GETTABLE;
constexpr ULONG kAccessFlags = kPermFlags | PAG_GUARD;
constexpr char kNamePrefix[] = "\\SHAREMEM\\";
constexpr size_t kNamePrefixLength = sizeof kNamePrefix - 1;

// Late, so that the cleanups of other subsystems (the clipboard) can still move a leaving
// process's blocks to the system before its holds are dropped.
constexpr int kCleanupOrder = 800;

SharedMemTable& Table() {
  return Root<SharedMemTable>(ArenaRoot::kSharedMemory);
}

void InitTable(ArenaHeader& header) {
  header.roots[size_t(ArenaRoot::kSharedMemory)] = ArenaNew<SharedMemTable>();
}

// Marks a record as being changed for the duration of a scope (odd sequence number).
class RecordChange {
 public:
  explicit RecordChange(SharedBlock& b) : b_(b) { b_.seq.fetch_add(1); }
  ~RecordChange() { b_.seq.fetch_add(1); }

 private:
  SharedBlock& b_;
};

bool FlagsValid(ULONG flag, ULONG allowed) {
  return (flag & ~allowed) == 0 && (flag & kPermFlags) != 0;
}

uint64_t PageRound(ULONG cb) {
  return (uint64_t(cb) + kPageBytes - 1) & ~uint64_t(kPageBytes - 1);
}

// Checks a shared memory name and gives its canonical form: upper case, `\` as separator.
ULONG CanonicalName(PCSZ name, char (&out)[kSharedMemNameMax]) {
  size_t length = strnlen(name, kSharedMemNameMax);
  if (length >= kSharedMemNameMax) return ERROR_FILENAME_EXCED_RANGE;
  for (size_t i = 0; i < length; ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || std::strchr("\"*?<>|:", c)) return ERROR_INVALID_NAME;
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    out[i] = static_cast<char>(c);
  }
  out[length] = 0;
  if (length <= kNamePrefixLength || std::memcmp(out, kNamePrefix, kNamePrefixLength) != 0)
    return ERROR_INVALID_NAME;
  return NO_ERROR;
}

// What a holder may do with a block: writing takes reading with it, as the pages of the host do.
uint8_t AccessOf(ULONG flag) {
  uint8_t access = 0;
  if (flag & (PAG_READ | PAG_EXECUTE)) access |= PAG_READ;
  if (flag & PAG_WRITE) access |= PAG_READ | PAG_WRITE;
  return access;
}

void Grant(SharedBlock& b, uint32_t slot, ULONG flag) {
  ++b.processHolds[slot];
  b.processAccess[slot] |= AccessOf(flag);
}

void DropHold(SharedBlock& b, uint32_t slot) {
  if (--b.processHolds[slot] == 0) b.processAccess[slot] = 0;
}

uint32_t TotalHolds(const SharedBlock& b) {
  uint32_t total = b.systemHolds;
  for (uint32_t h : b.processHolds) total += h;
  return total;
}

SharedBlock* FindByBase(const void* base) {
  PM_ASSERT_LOCKED();
  auto& t = Table();
  uint64_t addr = reinterpret_cast<uint64_t>(base);
  for (uint32_t i = 0; i < t.highWater; ++i)
    if (t.blocks[i].inUse && t.blocks[i].base == addr) return &t.blocks[i];
  return nullptr;
}

// The block in use that holds the address; blocks do not overlap.
const SharedBlock* BlockHolding(const void* p) {
  PM_ASSERT_LOCKED();
  auto& t = Table();
  uint64_t addr = reinterpret_cast<uint64_t>(p);
  for (uint32_t i = 0; i < t.highWater; ++i) {
    const SharedBlock& b = t.blocks[i];
    if (b.inUse && addr >= b.base && addr - b.base < b.size) return &b;
  }
  return nullptr;
}

SharedBlock* FindByName(const char* canonical) {
  PM_ASSERT_LOCKED();
  auto& t = Table();
  for (uint32_t i = 0; i < t.highWater; ++i)
    if (t.blocks[i].inUse && std::strcmp(t.blocks[i].name, canonical) == 0) return &t.blocks[i];
  return nullptr;
}

SharedBlock* FreeRecord() {
  PM_ASSERT_LOCKED();
  for (auto& b : Table().blocks)
    if (!b.inUse && b.base == 0) return &b;
  return nullptr;
}

void LowerHighWater() {
  auto& t = Table();
  while (t.highWater > 0 && !t.blocks[t.highWater - 1].inUse) --t.highWater;
}

// Everything but the sequence number goes back to zero, which is what a free record looks like.
void ClearRecord(SharedBlock& b) {
  b.inUse = 0;
  b.base = 0;
  b.size = 0;
  b.flags = 0;
  b.systemHolds = 0;
  std::memset(b.processHolds, 0, sizeof b.processHolds);
  std::memset(b.processAccess, 0, sizeof b.processAccess);
  std::memset(b.name, 0, sizeof b.name);
}

void ReleaseIfUnheld(SharedBlock& b) {
  PM_ASSERT_LOCKED();
  if (TotalHolds(b) != 0) return;
  {
    RecordChange change(b);
    ArenaFree(reinterpret_cast<void*>(b.base));
    ClearRecord(b);
  }
  LowerHighWater();
}

// The holder checks of the calls that take a block address: the block the caller holds.
SharedBlock* HeldBlock(const void* base, uint32_t slot) {
  SharedBlock* b = FindByBase(base);
  return b && slot < kMaxProcesses && b->processHolds[slot] > 0 ? b : nullptr;
}

void DropHoldsOf(uint32_t slot, const ProcessEntry&) {
  PM_ASSERT_LOCKED();
  auto& t = Table();
  for (uint32_t i = 0; i < t.highWater; ++i) {
    SharedBlock& b = t.blocks[i];
    if (!b.inUse || b.processHolds[slot] == 0) continue;
    b.processHolds[slot] = 0;
    b.processAccess[slot] = 0;
    ReleaseIfUnheld(b);
  }
}

// After a process died holding the lock: a record caught in a change is either completed (its
// block exists in the heap) or cleared; the cleanup of the dead process then drops its holds.
void RepairTable() {
  PM_ASSERT_LOCKED();
  auto& t = Table();
  const ArenaHeap& heap = Header().heap;
  uint32_t high = 0;
  for (uint32_t i = 0; i < kMaxSharedBlocks; ++i) {
    SharedBlock& b = t.blocks[i];
    if (b.seq.load() & 1) {
      b.seq.fetch_add(1);
      void* base = reinterpret_cast<void*>(b.base);
      if (base && HeapIsBlock(heap, base)) {
        b.inUse = 1;
        if (b.size == 0) b.size = HeapBlockSize(base) & ~size_t(kPageBytes - 1);
        b.name[kSharedMemNameMax - 1] = 0;
      } else {
        ClearRecord(b);
      }
    }
    if (b.inUse) high = i + 1;
  }
  t.highWater = high;
  for (uint32_t i = 0; i < t.highWater; ++i)
    if (t.blocks[i].inUse) ReleaseIfUnheld(t.blocks[i]);
}

struct Registrations {
  Registrations() {
    RegisterRootInit(20, InitTable);
    RegisterProcessCleanup(kCleanupOrder, "shared memory", DropHoldsOf);
    RegisterConsistencyRepair("shared memory", RepairTable);
  }
} gRegistrations;

// Private blocks of this process, by base address, with their mapped length.
std::mutex gPrivateMutex;
std::unordered_map<uintptr_t, size_t> gPrivateBlocks;

bool FreePrivate(void* base) {
  size_t length;
  {
    std::lock_guard guard(gPrivateMutex);
    auto it = gPrivateBlocks.find(reinterpret_cast<uintptr_t>(base));
    if (it == gPrivateBlocks.end()) return false;
    length = it->second;
    gPrivateBlocks.erase(it);
  }
  munmap(base, length);
  return true;
}

}  // namespace

uint32_t SharedMemTakeBySystem(void* base) {
  if (!ArenaMapped()) return ERROR_INVALID_ADDRESS;
  ArenaLock lock;
  SharedBlock* b = HeldBlock(base, SelfSlot());
  if (!b) return ERROR_INVALID_ADDRESS;
  RecordChange change(*b);
  DropHold(*b, SelfSlot());
  ++b->systemHolds;
  return NO_ERROR;
}

uint32_t SharedMemReleaseBySystem(void* base) {
  if (!ArenaMapped()) return ERROR_INVALID_ADDRESS;
  ArenaLock lock;
  SharedBlock* b = FindByBase(base);
  if (!b || b->systemHolds == 0) return ERROR_INVALID_ADDRESS;
  --b->systemHolds;
  ReleaseIfUnheld(*b);
  return NO_ERROR;
}

bool SharedMemRangeValid(const void* p, size_t bytes) {
  if (!ArenaMapped() || !p) return false;
  ArenaLock lock;
  const SharedBlock* b = BlockHolding(p);
  return b && bytes <= b->size - (reinterpret_cast<uint64_t>(p) - b->base);
}

size_t SharedMemRoom(const void* p, uint32_t slot, ULONG access) {
  if (!ArenaMapped() || !p || slot >= kMaxProcesses) return 0;
  uint8_t wanted = AccessOf(access);
  ArenaLock lock;
  const SharedBlock* b = BlockHolding(p);
  if (!b || b->processHolds[slot] == 0 || (b->processAccess[slot] & wanted) != wanted) return 0;
  return size_t(b->size - (reinterpret_cast<uint64_t>(p) - b->base));
}

bool SharedMemQuery(const void* base, SharedMemInfo* info) {
  if (!ArenaMapped() || !info) return false;
  ArenaLock lock;
  const SharedBlock* b = FindByBase(base);
  if (!b) return false;
  *info = {};
  info->size = b->size;
  info->flags = b->flags;
  info->systemHolds = b->systemHolds;
  for (uint32_t h : b->processHolds)
    if (h) ++info->holdingProcesses;
  uint32_t self = SelfSlot();
  info->holdsOfCaller = self < kMaxProcesses ? b->processHolds[self] : 0;
  return true;
}

}  // namespace pm

using namespace pm;

extern "C" {

APIRET APIENTRY DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag) {
  if (!ppb || cb == 0 || !FlagsValid(flag, kAllocFlags)) return ERROR_INVALID_PARAMETER;
  uint64_t size = PageRound(cb);
  int prot = PROT_READ;
  if (flag & PAG_WRITE) prot |= PROT_WRITE;
  if (flag & PAG_EXECUTE) prot |= PROT_EXEC;
  // Pages are committed when first touched, which is what PAG_COMMIT promises and harmless
  // for an object that would otherwise be committed later.
  void* p = mmap(nullptr, size, prot, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
  if (p == MAP_FAILED) return ERROR_NOT_ENOUGH_MEMORY;
  std::lock_guard guard(gPrivateMutex);
  gPrivateBlocks[reinterpret_cast<uintptr_t>(p)] = size;
  *ppb = p;
  return NO_ERROR;
}

APIRET APIENTRY DosAllocSharedMem(PPVOID ppb, PCSZ pszName, ULONG cb, ULONG flag) {
  if (!ppb || cb == 0 || !FlagsValid(flag, kSharedFlags)) return ERROR_INVALID_PARAMETER;
  char name[kSharedMemNameMax] = {};
  if (pszName) {
    ULONG rc = CanonicalName(pszName, name);
    if (rc != NO_ERROR) return rc;
  }
  if (!EnsureDesktop()) return ERROR_NOT_ENOUGH_MEMORY;
  uint64_t size = PageRound(cb);
  ArenaLock lock;
  uint32_t self = SelfSlot();
  if (self >= kMaxProcesses) return ERROR_NOT_ENOUGH_MEMORY;
  if (pszName && FindByName(name)) return ERROR_ALREADY_EXISTS;
  SharedBlock* b = FreeRecord();
  if (!b) return ERROR_NOT_ENOUGH_MEMORY;
  void* p = ArenaAlloc(size, kPageBytes);
  if (!p) return ERROR_NOT_ENOUGH_MEMORY;
  {
    // The base is recorded first, so that a repair after a crash in here finds the block.
    RecordChange change(*b);
    b->base = reinterpret_cast<uint64_t>(p);
    std::memset(p, 0, size);
    b->size = size;
    b->flags = flag;
    std::memcpy(b->name, name, sizeof name);
    b->processHolds[self] = 1;
    b->processAccess[self] = AccessOf(flag);
    b->inUse = 1;
  }
  auto& t = Table();
  uint32_t index = uint32_t(b - t.blocks);
  if (index + 1 > t.highWater) t.highWater = index + 1;
  *ppb = p;
  return NO_ERROR;
}

APIRET APIENTRY DosGetNamedSharedMem(PPVOID ppb, PCSZ pszName, ULONG flag) {
  if (!ppb || !pszName || !FlagsValid(flag, kAccessFlags)) return ERROR_INVALID_PARAMETER;
  char name[kSharedMemNameMax] = {};
  ULONG rc = CanonicalName(pszName, name);
  if (rc != NO_ERROR) return rc;
  if (!EnsureDesktop()) return ERROR_FILE_NOT_FOUND;
  ArenaLock lock;
  uint32_t self = SelfSlot();
  SharedBlock* b = FindByName(name);
  if (!b || self >= kMaxProcesses) return ERROR_FILE_NOT_FOUND;
  Grant(*b, self, flag);
  *ppb = reinterpret_cast<void*>(b->base);
  return NO_ERROR;
}

APIRET APIENTRY DosGiveSharedMem(PVOID pb, PID pid, ULONG flag) {
  if (!FlagsValid(flag, kAccessFlags)) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_INVALID_ADDRESS;
  ArenaLock lock;
  SharedBlock* b = HeldBlock(pb, SelfSlot());
  if (!b) return ERROR_INVALID_ADDRESS;
  if (!(b->flags & OBJ_GIVEABLE)) return ERROR_ACCESS_DENIED;
  ProcessEntry* entry = pid > 0 && pid <= ULONG(INT_MAX) ? FindProcess(pid_t(pid)) : nullptr;
  if (!entry || !EntryAlive(*entry)) return ERROR_INVALID_PROCID;
  Grant(*b, SlotOfEntry(entry), flag);
  return NO_ERROR;
}

APIRET APIENTRY DosGetSharedMem(PVOID pb, ULONG flag) {
  if (!FlagsValid(flag, kAccessFlags)) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_INVALID_ADDRESS;
  ArenaLock lock;
  uint32_t self = SelfSlot();
  SharedBlock* b = FindByBase(pb);
  if (!b || self >= kMaxProcesses) return ERROR_INVALID_ADDRESS;
  if (!(b->flags & OBJ_GETTABLE)) return ERROR_ACCESS_DENIED;
  Grant(*b, self, flag);
  return NO_ERROR;
}

APIRET APIENTRY DosFreeMem(PVOID pb) {
  if (!pb) return ERROR_INVALID_ADDRESS;
  if (FreePrivate(pb)) return NO_ERROR;
  // A process without a desktop holds no shared block, so there is nothing to join for.
  if (!ArenaMapped() || !ArenaContains(pb, 1)) return ERROR_INVALID_ADDRESS;
  ArenaLock lock;
  uint32_t self = SelfSlot();
  SharedBlock* b = HeldBlock(pb, self);
  if (!b) return ERROR_INVALID_ADDRESS;
  DropHold(*b, self);
  ReleaseIfUnheld(*b);
  return NO_ERROR;
}

}  // extern "C"
