// Timers: each belongs to a queue and produces WM_TIMER when its interval has passed.
#include "kernel/arena.h"
#include "kernel/lock.h"
#include "win/core.h"

using namespace pm;
using namespace pm::win;

extern "C" {

ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout) {
  if (!Ready()) return 0;
  ArenaLock lock;
  AnchorRecord* a = CallerAnchor(hab);
  if (!a) return Fail(PMERR_INVALID_HAB, ULONG(0));
  QueueRecord* q = CurrentQueue();
  if (!q) return Fail(PMERR_NO_MSG_QUEUE, ULONG(0));
  if (hwnd) {
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, ULONG(0));
    if (!OwnedByCaller(*w)) return Fail(PMERR_CALL_FROM_WRONG_THREAD, ULONG(0));
    hwnd = w->self;
    if (idTimer == 0 || idTimer > 0xFFFF) return Fail(PMERR_PARAMETER_OUT_OF_RANGE, ULONG(0));
  } else {
    // A timer without a window gets an identity of its own, above the application's range.
    idTimer = 0x8000 + (Root().nextTimerId++ % 0x7000);
  }
  uint32_t interval = dtTimeout ? dtTimeout : 1;
  TimerRecord* slot = nullptr;
  for (auto& t : q->timers) {
    if (t.inUse && t.hwnd == hwnd && t.id == idTimer) {
      slot = &t;  // starting it again resets its interval
      break;
    }
    if (!t.inUse && !slot) slot = &t;
  }
  if (!slot) return Fail(PMERR_NO_SPACE, ULONG(0));
  *slot = TimerRecord{hwnd, idTimer, interval, DesktopMilliseconds() + interval, 1};
  WakeQueue(*q, QS_TIMER);
  return idTimer;
}

BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  AnchorRecord* a = CallerAnchor(hab);
  if (!a) return Fail(PMERR_INVALID_HAB, FALSE);
  QueueRecord* q = CurrentQueue();
  if (!q) return Fail(PMERR_NO_MSG_QUEUE, FALSE);
  if (hwnd) {
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
    hwnd = w->self;
  }
  for (auto& t : q->timers)
    if (t.inUse && t.hwnd == hwnd && t.id == idTimer) {
      t.inUse = 0;
      return TRUE;
    }
  return Fail(PMERR_PARAMETER_OUT_OF_RANGE, FALSE);
}

}  // extern "C"
