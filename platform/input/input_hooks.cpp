// The HK_INPUT hooks: run by the thread that takes a posted or input message from its queue, in
// its own process, before the message is returned. Each process keeps a copy of the hook list
// with the procedures resolved in it, refreshed when the desktop's hooks change.
#include <memory>
#include <mutex>
#include <vector>

#include "input/delivery.h"
#include "input/hook_procs.h"
#include "input/hooks.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/retrieve.h"

namespace pm::input {
namespace {

// Hooks that call hooks (a hook that removes messages itself) stop at this depth.
constexpr int kMaxHookDepth = 4;

struct InputHook {
  HMQ hmq;
  PFNINPUTHOOK proc;
};

struct HookList {
  uint64_t epoch = 0;
  uint32_t generation = 0;
  std::shared_ptr<const std::vector<InputHook>> hooks;
};

std::mutex gListMutex;
HookList gList;
thread_local HookList tList;
thread_local int tDepth = 0;

bool Current(const HookList& list) {
  return list.hooks && list.epoch == DesktopEpoch() &&
         list.generation == Hooks().generation.load(std::memory_order_acquire);
}

std::shared_ptr<const std::vector<InputHook>> Resolve() {
  HookList fresh;
  fresh.epoch = DesktopEpoch();
  std::vector<HookRef> refs = HooksOfType(HK_INPUT, &fresh.generation);
  auto hooks = std::make_shared<std::vector<InputHook>>();
  for (const HookRef& ref : refs) {
    if (void* proc = HookProcedure(ref.hmod, ref.offset))
      hooks->push_back(InputHook{ref.hmq, reinterpret_cast<PFNINPUTHOOK>(proc)});
  }
  fresh.hooks = std::move(hooks);
  std::lock_guard guard(gListMutex);
  if (!Current(gList)) gList = fresh;
  return fresh.hooks;
}

std::shared_ptr<const std::vector<InputHook>> List() {
  if (Current(tList)) return tList.hooks;
  {
    std::lock_guard guard(gListMutex);
    if (Current(gList)) {
      tList = gList;
      return tList.hooks;
    }
  }
  auto hooks = Resolve();
  std::lock_guard guard(gListMutex);
  tList = gList;
  return hooks;
}

BOOL RunInputHooks(HAB hab, PQMSG pqmsg, ULONG fs) {
  PM_ASSERT_UNLOCKED();
  NoteRetrieval();
  if (Hooks().inputCount.load(std::memory_order_relaxed) == 0 || tDepth >= kMaxHookDepth)
    return FALSE;
  auto hooks = List();
  HMQ mine = win::Self().hmq;
  ++tDepth;
  BOOL consumed = FALSE;
  for (const InputHook& hook : *hooks) {
    if (hook.hmq && hook.hmq != mine) continue;
    if (hook.proc(hab, pqmsg, fs)) {
      consumed = TRUE;
      break;
    }
  }
  --tDepth;
  return consumed;
}

struct Registration {
  Registration() { win::SetInputHookRunner(RunInputHooks); }
} gRegistration;

}  // namespace
}  // namespace pm::input
