#include "input/journal.h"

#include <algorithm>

#include "input/hook_procs.h"
#include "input/hooks.h"
#include "input/input_root.h"
#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"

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

}  // namespace

void Journal::Record(const QMSG& qmsg) {
  PM_ASSERT_UNLOCKED();
  if (Hooks().recordCount.load(std::memory_order_relaxed) == 0) return;
  uint32_t generation = Hooks().generation.load();
  if (epoch_ != DesktopEpoch() || generation_ != generation) {
    recorders_.clear();
    for (const HookRef& ref : HooksOfType(HK_JOURNALRECORD, &generation_)) {
      if (void* proc = HookProcedure(ref.hmod, ref.offset))
        recorders_.push_back(RecordHook{reinterpret_cast<PFNJOURNALRECORDHOOK>(proc)});
    }
    epoch_ = DesktopEpoch();
  }
  for (const RecordHook& hook : recorders_) {
    // Each hook gets its own copy: what one writes into it is no business of the next.
    QMSG copy = qmsg;
    hook.proc(hab_, &copy);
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
    void* proc = HookProcedure(newest->hmod, newest->offset);
    if (!proc) {
      // A playback hook that cannot run in the host would hold all input back for ever.
      DropHook(newest->order);
      continue;
    }
    auto play = reinterpret_cast<PFNJOURNALPLAYBACKHOOK>(proc);
    for (;;) {
      QMSG qmsg{};
      ULONG delay = play(hab_, FALSE, &qmsg);
      if (!HookInstalled(newest->order)) return false;
      if (delay == 0) {
        *played = Played{qmsg, newest->order, play};
        return true;
      }
      if (!WaitDelay(delay, newest->order)) return false;
    }
  }
}

void Journal::Advance(Played& played) {
  PM_ASSERT_UNLOCKED();
  if (HookInstalled(played.order)) played.proc(hab_, TRUE, &played.qmsg);
}

}  // namespace pm::input
