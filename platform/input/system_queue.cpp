// The system input queue, EmuInjectMouse, EmuInjectKey and EmuWaitInputIdle.
#include "input/system_queue.h"

#include <algorithm>

#include "input/hooks.h"
#include "input/keyboard.h"
#include "input/sent_messages.h"
#include "kernel/arena.h"
#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"
#include "win/core.h"

namespace pm::input {
namespace {

SystemQueue& Queue() {
  return Input().queue;
}

// The word changes before the wake, so a waiter that sampled the old value and is about to sleep
// in WaitWord finds it different and looks again.
void Bump(std::atomic<uint32_t>& word) {
  word.fetch_add(1);
  WakeWord(word);
}

// What this process had heard of its lost input when it last waited for the input to be idle.
std::atomic<uint32_t> gUntakenSeen{0};

// Zero matches the slot's counter, which ForgetUntaken clears when the previous process goes.
void OnJoin() {
  gUntakenSeen.store(0);
}

// A process that takes the slot next starts with no lost input of its own.
void ForgetUntaken(uint32_t slot, const ProcessEntry&) {
  PM_ASSERT_LOCKED();
  if (slot < kMaxProcesses) Queue().untaken[slot].store(0);
}

struct Registration {
  Registration() {
    RegisterJoinHook(OnJoin);
    RegisterProcessCleanup(40, "input queue", ForgetUntaken);
  }
} gRegistration;

// An event taken from the ring stays outstanding until CompleteRawEvent, so an empty ring alone is
// not idle: with 5 accepted and 4 completed, one is still queued or being delivered. Playback
// input never enters these counters, hence the busy flag and the hook count.
bool InputIdle() {
  SystemQueue& q = Queue();
  return q.busy.load() == 0 && q.accepted.load() == q.completed.load() &&
         HookCount(HK_JOURNALPLAYBACK) == 0;
}

}  // namespace

bool PostRawEvent(const RawEvent& event) {
  PM_ASSERT_LOCKED();
  SystemQueue& q = Queue();
  if (q.count == kSystemQueueSize) {
    // In a full ring of 8 with head 6, the newest event is at (6 + 8 - 1) % 8 = 5, just behind the
    // head.
    RawEvent& newest = q.ring[(q.head + q.count - 1) % kSystemQueueSize];
    bool coalesce = event.kind == RawKind::kMouse && newest.kind == RawKind::kMouse &&
                    newest.buttons == event.buttons;
    if (!coalesce) {
      ++q.overflows;
      return false;
    }
    // Replacing leaves count and accepted alone, since the router will complete this slot only
    // once. The copy overwrites the injector, so it is set afterwards.
    newest = event;
    newest.injector = SelfSlot();
  } else {
    RawEvent& added = q.ring[(q.head + q.count) % kSystemQueueSize];
    added = event;
    added.injector = SelfSlot();
    ++q.count;
    q.accepted.fetch_add(1);
  }
  if (event.kind == RawKind::kMouse) q.lastButtons = event.buttons;
  Bump(q.posted);
  return true;
}

bool TakeRawEvent(RawEvent* event) {
  PM_ASSERT_LOCKED();
  SystemQueue& q = Queue();
  if (q.count == 0) return false;
  *event = q.ring[q.head];
  q.head = (q.head + 1) % kSystemQueueSize;
  --q.count;
  return true;
}

void WakeRouter() {
  Bump(Queue().posted);
}

// The count rises before progress is bumped, so a woken waiter already sees it.
void CompleteRawEvent() {
  Queue().completed.fetch_add(1);
  Bump(Queue().progress);
}

// The router calls this before CompleteRawEvent, so a waiter that finds the input idle also finds
// the loss.
void NoteUntaken(uint32_t injector) {
  if (injector < kMaxProcesses) Queue().untaken[injector].fetch_add(1);
}

void SetRouterBusy(bool busy) {
  Queue().busy.store(busy ? 1 : 0);
  Bump(Queue().progress);
}

}  // namespace pm::input

using namespace pm;
using namespace pm::input;

extern "C" {

APIRET EmuInjectMouse(LONG x, LONG y, ULONG flButtons) {
  if (flButtons & ~kAllButtons) return ERROR_INVALID_PARAMETER;
  if (!win::Ready()) return ERROR_NOT_READY;
  POINTL p = ClampToScreen(x, y);
  RawEvent e{RawKind::kMouse, DesktopMilliseconds(), p.x, p.y, flButtons, 0, 0, 0, 0, 0};
  ArenaLock lock;
  return PostRawEvent(e) ? NO_ERROR : ERROR_BUFFER_OVERFLOW;
}

APIRET EmuInjectKey(ULONG vkey, ULONG scancode, ULONG chr, BOOL fDown) {
  if (vkey > 0xFF || scancode > 0xFF || chr > 0xFFFF) return ERROR_INVALID_PARAMETER;
  if (!vkey && !scancode && !chr) return ERROR_INVALID_PARAMETER;
  if (!win::Ready()) return ERROR_NOT_READY;
  RawEvent e{RawKind::kKey,     DesktopMilliseconds(),  0, 0, 0, uint16_t(vkey), uint16_t(chr),
             uint8_t(scancode), uint8_t(fDown ? 1 : 0), 0};
  ArenaLock lock;
  if (!PostRawEvent(e)) return ERROR_BUFFER_OVERFLOW;
  // Noted only once the event is queued, under the same lock: a key refused for lack of room
  // leaves the physical state as it was.
  NotePhysicalKey(Input().keys, uint8_t(scancode), fDown);
  return NO_ERROR;
}

APIRET EmuWaitInputIdle(ULONG ulTimeoutMs) {
  if (!win::Ready()) return ERROR_NOT_READY;
  Deadline deadline = Deadline::FromOs2Timeout(ulTimeoutMs);
  std::atomic<uint32_t>& progress = Input().queue.progress;
  for (;;) {
    // Sampled before the idle test, so that progress made between the test and the wait ends the
    // wait at once.
    uint32_t seen = progress.load();
    if (InputIdle()) {
      // Idle, but the router gave up on a thread that did not take a message of our events.
      uint32_t self = SelfSlot();
      uint32_t untaken = self < kMaxProcesses ? Queue().untaken[self].load() : 0;
      // Each loss is reported once: if the counter went from 0 to 2, this call returns
      // ERROR_TIMEOUT and stores 2, and the next returns NO_ERROR unless more was lost.
      return gUntakenSeen.exchange(untaken) == untaken ? NO_ERROR : ERROR_TIMEOUT;
    }
    // Tested after idleness, so an expired deadline still succeeds when the input is already idle.
    if (deadline.Expired() || DesktopEnded()) return ERROR_TIMEOUT;
    AnswerSentMessages();
    // Short slices: a message sent to this thread does not wake the progress word.
    WaitWord(progress, seen, Deadline::In(deadline.Remaining(std::chrono::milliseconds(10))));
  }
}

}  // extern "C"
