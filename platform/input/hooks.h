// The desktop's hooks (WinSetHook): each is recorded in the arena as its type, its queue (0 for
// the whole system), the module and offset of its procedure and the process that installed it,
// so that the procedure can be found in whichever process must run it. Not for calling hooks:
// see input_hooks.h and journal.h.
#pragma once

#include <pm/pminput.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace pm::input {

inline constexpr size_t kMaxHooks = 256;

struct HookRecord {
  uint32_t inUse;
  uint32_t order;  // installation order: the most recent hook is called first
  LONG type;
  HMQ hmq;
  HMODULE hmod;
  uint64_t offset;
  uint32_t installerSlot;
  pid_t installerPid;
};

// The root record (ArenaRoot::kHooks).
struct HookTable {
  HookRecord hooks[kMaxHooks];
  uint32_t nextOrder;
  std::atomic<uint32_t> generation;  // bumped by every change, so that copies know to refresh
  std::atomic<uint32_t> inputCount;
  std::atomic<uint32_t> recordCount;
  std::atomic<uint32_t> playbackCount;
};

HookTable& Hooks();

// A hook as a caller of hooks sees it: a copy, taken under the lock.
struct HookRef {
  uint32_t order;
  HMQ hmq;
  HMODULE hmod;
  uint64_t offset;
};

// The hooks of one type, the one to call first first: queue hooks before system-wide ones, and
// the most recently installed before the older ones. Takes the lock.
std::vector<HookRef> HooksOfType(LONG type, uint32_t* generation);

// True while the hook installed as `order` is still installed. Takes the lock.
bool HookInstalled(uint32_t order);

// Releases the hook installed as `order`, for a hook whose procedure cannot run where it must.
// Takes the lock.
void DropHook(uint32_t order);

// How many hooks of a type are installed, read without the lock.
uint32_t HookCount(LONG type);

}  // namespace pm::input
