// WinSetCapture, WinQueryCapture, WinQueryPointerPos and WinSetPointerPos.
#include "input/input_root.h"
#include "input/system_queue.h"
#include "kernel/arena.h"
#include "kernel/lock.h"
#include "win/core.h"

using namespace pm;
using namespace pm::input;

extern "C" {

BOOL WinSetCapture(HWND hwndDesktop, HWND hwnd) {
  if (!win::Ready()) return FALSE;
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, FALSE);
  if (hwnd == NULLHANDLE) {
    win::Root().capture = 0;
    return TRUE;
  }
  win::WindowRecord* w = win::FindWindow(hwnd);
  // The object window and its descendants are never on the screen to point at.
  if (!w || (w->flags & (win::kWindowObject | win::kWindowDestroying)))
    return win::Fail(PMERR_INVALID_HWND, FALSE);
  win::Root().capture = w->self;
  return TRUE;
}

HWND WinQueryCapture(HWND hwndDesktop) {
  if (!win::Ready()) return 0;
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, HWND(0));
  HWND capture = win::Root().capture;
  return win::FindWindow(capture) ? capture : 0;
}

BOOL WinQueryPointerPos(HWND hwndDesktop, PPOINTL pptl) {
  if (!win::Ready()) return FALSE;
  if (!pptl) return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, FALSE);
  *pptl = win::Root().pointer;
  return TRUE;
}

BOOL WinSetPointerPos(HWND hwndDesktop, LONG x, LONG y) {
  if (!win::Ready()) return FALSE;
  ArenaLock lock;
  if (!IsDesktopArgument(hwndDesktop)) return win::Fail(PMERR_INVALID_HWND, FALSE);
  POINTL p = ClampToScreen(x, y);
  // The position is the new one at once; the window under it hears of it through the router,
  // in order with the input before it.
  win::Root().pointer = p;
  RawEvent e{
      RawKind::kMouse, DesktopMilliseconds(), p.x, p.y, Input().queue.lastButtons, 0, 0, 0, 0, 0};
  if (!PostRawEvent(e)) return win::Fail(PMERR_QUEUE_FULL, FALSE);
  return TRUE;
}

}  // extern "C"
