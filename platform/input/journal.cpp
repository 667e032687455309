#include "input/journal.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "input/hook_procs.h"
#include "input/hooks.h"
#include "input/input_root.h"
#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "kernel/modules.h"

namespace pm::input {
namespace {

// Waits out a delay the playback hook asked for; false when the hook went away meanwhile (a
// release wakes the router) or the desktop ended.
bool WaitDelay(ULONG delayMs, uint32_t order) {
  Deadline until = Deadline::In(std::chrono::milliseconds(delayMs));
  std::atomic<uint32_t>& posted = Input().queue.posted;
  for (;;) {
    uint32_t seen = posted.load();
    if (DesktopEnded() || !HookInstalled(order)) return false;
    if (until.Expired()) return true;
    WaitWord(posted, seen, until);
  }
}

// The module's name, for the note about a hook that was released.
std::string ModuleName(HMODULE hmod) {
  ArenaLock lock;
  const ModuleRecord* r = Modules().modules.Find(hmod);
  return r ? r->name : "?";
}

}  // namespace

bool Journal::CallHook(uint32_t order, HMODULE hmod, uint64_t offset, const char* kind,
                       std::function<void()> call) {
  PM_ASSERT_UNLOCKED();
  if (caller_.Run(std::move(call), kJournalHookLimit)) return true;
  DropHook(order);
  std::fprintf(stderr,
               "pm: the journal %s hook at offset 0x%llx of module %s did not return within %lld "
               "ms and is released\n",
               kind, static_cast<unsigned long long>(offset), ModuleName(hmod).c_str(),
               static_cast<long long>(kJournalHookLimit.count()));
  return false;
}

void* Journal::Procedure(uint32_t order, HMODULE hmod, uint64_t offset, const char* kind,
                         bool* inTime) {
  // Loading the module runs its initialisation, which may wait for the desktop's loader.
  auto found = std::make_shared<void*>(nullptr);
  *inTime = CallHook(order, hmod, offset, kind,
                     [found, hmod, offset] { *found = HookProcedure(hmod, offset); });
  return *inTime ? *found : nullptr;
}

void Journal::Record(const QMSG& qmsg) {
  PM_ASSERT_UNLOCKED();
  if (Hooks().recordCount.load(std::memory_order_relaxed) == 0) return;
  uint32_t generation = Hooks().generation.load();
  if (epoch_ != DesktopEpoch() || generation_ != generation) {
    recorders_.clear();
    for (const HookRef& ref : HooksOfType(HK_JOURNALRECORD, &generation_)) {
      bool inTime = false;
      if (void* proc = Procedure(ref.order, ref.hmod, ref.offset, "record", &inTime))
        recorders_.push_back(RecordHook{reinterpret_cast<PFNJOURNALRECORDHOOK>(proc), ref.order,
                                        ref.hmod, ref.offset});
    }
    epoch_ = DesktopEpoch();
  }
  for (const RecordHook& hook : recorders_) {
    // Each hook gets its own copy: what one writes into it is no business of the next.
    auto copy = std::make_shared<QMSG>(qmsg);
    HAB hab = hab_;
    PFNJOURNALRECORDHOOK proc = hook.proc;
    CallHook(hook.order, hook.hmod, hook.offset, "record",
             [proc, hab, copy] { proc(hab, copy.get()); });
  }
}

bool Journal::NextPlayed(Played* played) {
  PM_ASSERT_UNLOCKED();
  for (;;) {
    std::vector<HookRef> refs = HooksOfType(HK_JOURNALPLAYBACK, nullptr);
    if (refs.empty()) return false;
    auto newest =
        std::max_element(refs.begin(), refs.end(),
                         [](const HookRef& a, const HookRef& b) { return a.order < b.order; });
    bool inTime = false;
    void* proc = Procedure(newest->order, newest->hmod, newest->offset, "playback", &inTime);
    if (!inTime) continue;
    if (!proc) {
      // A playback hook that cannot run in the host would hold all input back for ever.
      DropHook(newest->order);
      continue;
    }
    auto play = reinterpret_cast<PFNJOURNALPLAYBACKHOOK>(proc);
    for (;;) {
      struct Answer {
        QMSG qmsg{};
        ULONG delay = 0;
      };
      auto answer = std::make_shared<Answer>();
      HAB hab = hab_;
      if (!CallHook(newest->order, newest->hmod, newest->offset, "playback",
                    [play, hab, answer] { answer->delay = play(hab, FALSE, &answer->qmsg); }))
        break;
      if (!HookInstalled(newest->order)) return false;
      if (answer->delay == 0) {
        *played = Played{answer->qmsg, newest->order, play, newest->hmod, newest->offset};
        return true;
      }
      if (!WaitDelay(answer->delay, newest->order)) return false;
    }
  }
}

void Journal::Advance(Played& played) {
  PM_ASSERT_UNLOCKED();
  if (!HookInstalled(played.order)) return;
  auto qmsg = std::make_shared<QMSG>(played.qmsg);
  HAB hab = hab_;
  PFNJOURNALPLAYBACKHOOK play = played.proc;
  CallHook(played.order, played.hmod, played.offset, "playback",
           [play, hab, qmsg] { play(hab, TRUE, qmsg.get()); });
}

}  // namespace pm::input
