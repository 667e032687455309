// WinSetHook and WinReleaseHook, and releasing the hooks of a process that ends.
#include "input/hooks.h"

#include <algorithm>

#include "input/system_queue.h"
#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/modules.h"
#include "kernel/process_table.h"
#include "win/core.h"

namespace pm::input {
namespace {

constexpr int kRootOrder = 31;
constexpr int kCleanupOrder = 25;  // after the window system freed the process's queues

bool Supported(LONG type) {
  return type == HK_INPUT || type == HK_JOURNALRECORD || type == HK_JOURNALPLAYBACK;
}

std::atomic<uint32_t>* CountOf(HookTable& t, LONG type) {
  switch (type) {
    case HK_INPUT:
      return &t.inputCount;
    case HK_JOURNALRECORD:
      return &t.recordCount;
    case HK_JOURNALPLAYBACK:
      return &t.playbackCount;
    default:
      return nullptr;
  }
}

// Removes one record and tells everybody who keeps copies or waits on the playback hook.
void Remove(HookRecord& r) {
  PM_ASSERT_LOCKED();
  HookTable& t = Hooks();
  LONG type = r.type;
  r.inUse = 0;
  if (auto* count = CountOf(t, type)) count->fetch_sub(1);
  t.generation.fetch_add(1);
  if (type == HK_JOURNALPLAYBACK) WakeRouter();
}

// A queue hook of a queue that is gone can never be called again.
void PruneStaleQueueHooks() {
  PM_ASSERT_LOCKED();
  for (auto& r : Hooks().hooks)
    if (r.inUse && r.hmq && !win::FindQueue(r.hmq)) Remove(r);
}

void InitRoot(ArenaHeader& header) {
  header.roots[size_t(ArenaRoot::kHooks)] = ArenaNew<HookTable>();
}

void CleanUpProcess(uint32_t slot, const ProcessEntry& entry) {
  PM_ASSERT_LOCKED();
  for (auto& r : Hooks().hooks)
    if (r.inUse && r.installerSlot == slot && r.installerPid == entry.pid) Remove(r);
  PruneStaleQueueHooks();
}

// A process that died in the middle of a change may have left the counts behind the records.
void Recount() {
  PM_ASSERT_LOCKED();
  HookTable& t = Hooks();
  uint32_t counts[3] = {};
  for (const auto& r : t.hooks) {
    if (!r.inUse) continue;
    if (r.type == HK_INPUT) ++counts[0];
    if (r.type == HK_JOURNALRECORD) ++counts[1];
    if (r.type == HK_JOURNALPLAYBACK) ++counts[2];
  }
  t.inputCount.store(counts[0]);
  t.recordCount.store(counts[1]);
  t.playbackCount.store(counts[2]);
  t.generation.fetch_add(1);
}

struct Registration {
  Registration() {
    RegisterRootInit(kRootOrder, InitRoot);
    RegisterProcessCleanup(kCleanupOrder, "hooks", CleanUpProcess);
    RegisterConsistencyRepair("hooks", Recount);
  }
} gRegistration;

// The checks WinSetHook and WinReleaseHook share: the procedure's module and offset, the hab and
// the queue. Returns 0 when all is well, else the PM error.
struct HookKey {
  HMQ hmq;
  HMODULE hmod;
  uint64_t offset;
};

ERRORID CheckArguments(HAB hab, HMQ hmq, LONG type, PFN pfn, HMODULE hmod, bool installing,
                       HookKey* key) {
  if (!Supported(type) || !pfn) return PMERR_INVALID_PARAMETERS;
  HMODULE found = 0;
  uintptr_t offset = 0;
  if (!ModuleFromAddress(reinterpret_cast<const void*>(pfn), &found, &offset))
    return PMERR_INVALID_PARAMETERS;
  // A module named by the caller must be the one that holds the procedure.
  if (hmod && hmod != found) return PMERR_INVALID_PARAMETERS;
  ArenaLock lock;
  if (!win::FindAnchor(hab)) return PMERR_INVALID_HAB;
  if (hmq == HMQ_CURRENT) {
    if (!win::CurrentQueue()) return PMERR_NO_MSG_QUEUE;
    hmq = win::Self().hmq;
  } else if (hmq && installing && !win::FindQueue(hmq)) {
    return PMERR_INVALID_HMQ;
  }
  *key = HookKey{hmq, found, offset};
  return 0;
}

}  // namespace

HookTable& Hooks() {
  return Root<HookTable>(ArenaRoot::kHooks);
}

std::vector<HookRef> HooksOfType(LONG type, uint32_t* generation) {
  std::vector<HookRef> refs;
  ArenaLock lock;
  HookTable& t = Hooks();
  if (generation) *generation = t.generation.load();
  for (const auto& r : t.hooks)
    if (r.inUse && r.type == type) refs.push_back(HookRef{r.order, r.hmq, r.hmod, r.offset});
  std::sort(refs.begin(), refs.end(), [](const HookRef& a, const HookRef& b) {
    if ((a.hmq != 0) != (b.hmq != 0)) return a.hmq != 0;
    return a.order > b.order;
  });
  return refs;
}

bool HookInstalled(uint32_t order) {
  ArenaLock lock;
  for (const auto& r : Hooks().hooks)
    if (r.inUse && r.order == order) return true;
  return false;
}

void DropHook(uint32_t order) {
  ArenaLock lock;
  for (auto& r : Hooks().hooks)
    if (r.inUse && r.order == order) Remove(r);
}

uint32_t HookCount(LONG type) {
  if (!ArenaMapped()) return 0;
  auto* count = CountOf(Hooks(), type);
  return count ? count->load(std::memory_order_relaxed) : 0;
}

}  // namespace pm::input

using namespace pm;
using namespace pm::input;

extern "C" {

BOOL WinSetHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod) {
  if (!win::Ready()) return FALSE;
  HookKey key{};
  if (ERRORID error = CheckArguments(hab, hmq, iHook, pfnHook, hmod, true, &key))
    return win::Fail(error, FALSE);
  ArenaLock lock;
  HookTable& t = Hooks();
  PruneStaleQueueHooks();
  auto free = std::find_if(std::begin(t.hooks), std::end(t.hooks),
                           [](const HookRecord& r) { return !r.inUse; });
  if (free == std::end(t.hooks)) return win::Fail(PMERR_NO_SPACE, FALSE);
  ProcessEntry* self = SelfEntry();
  // Each call adds a hook, as PM chains them: installing a procedure twice calls it twice until
  // it is released twice.
  *free = HookRecord{0,        ++t.nextOrder, iHook,      key.hmq,
                     key.hmod, key.offset,    SelfSlot(), self ? self->pid : 0};
  free->inUse = 1;
  CountOf(t, iHook)->fetch_add(1);
  t.generation.fetch_add(1);
  if (iHook == HK_JOURNALPLAYBACK) WakeRouter();
  return TRUE;
}

BOOL WinReleaseHook(HAB hab, HMQ hmq, LONG iHook, PFN pfnHook, HMODULE hmod) {
  if (!win::Ready()) return FALSE;
  HookKey key{};
  if (ERRORID error = CheckArguments(hab, hmq, iHook, pfnHook, hmod, false, &key))
    return win::Fail(error, FALSE);
  // Any process may release a hook: a hook procedure often releases itself from inside the
  // process it runs in. The most recent matching hook goes first.
  ArenaLock lock;
  HookRecord* match = nullptr;
  for (auto& r : Hooks().hooks) {
    bool same = r.inUse && r.type == iHook && r.hmq == key.hmq && r.hmod == key.hmod &&
                r.offset == key.offset;
    if (same && (!match || r.order > match->order)) match = &r;
  }
  if (!match) return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  Remove(*match);
  return TRUE;
}

}  // extern "C"
