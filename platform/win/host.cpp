// The desktop host's window thread: it owns the desktop and object windows and answers their
// messages for as long as the desktop lives.
#include <pm/pmgpi.h>
#include <cstdio>
#include <cstdlib>

#include <cstring>

#include "kernel/arena.h"
#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "win/classes.h"
#include "win/core.h"
#include "win/paint.h"
#include "win/tree.h"

using namespace pm;
using namespace pm::win;

namespace {

constexpr uint32_t kDesktopClass = 32766;
constexpr uint32_t kObjectClass = 32767;
constexpr LONG kDesktopQueueSize = 256;

MRESULT EXPENTRY DesktopWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CLOSE:
      // The desktop is not closed by a message: it ends with the desktop itself.
      return nullptr;
    case WM_PAINT: {
      RECTL area;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &area);
      if (hps) {
        if (Root().desktop == hwnd) WinFillRect(hps, &area, SYSCLR_BACKGROUND);
        WinEndPaint(hps);
      }
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

uint32_t ClassSlot(uint32_t number) {
  for (size_t i = 0; i < kMaxClasses; ++i)
    if (Root().classes[i].inUse && Root().classes[i].systemId == number) return uint32_t(i);
  // The registry is empty when the desktop's windows are made, so their classes always fit.
  std::fprintf(stderr, "pm: the desktop window classes could not be registered\n");
  std::abort();
}

HWND MakeSpecialWindow(HMQ hmq, uint32_t classNumber, uint32_t flags, ULONG style, LONG cx,
                       LONG cy) {
  PM_ASSERT_LOCKED();
  HWND h = Root().windows.Allocate();
  WindowRecord& w = *Root().windows.Find(h);
  w.self = h;
  w.queue = hmq;
  w.thread = CurrentThread();
  w.classSlot = ClassSlot(classNumber);
  w.proc = DesktopWindowProc;
  w.flags = flags | kWindowCreated;
  w.style = style;
  w.cx = cx;
  w.cy = cy;
  return h;
}

void DesktopService() {
  RegisterSystemClass(kDesktopClass, DesktopWindowProc, 0, 0);
  RegisterSystemClass(kObjectClass, DesktopWindowProc, 0, 0);
  HAB hab;
  {
    ArenaLock lock;
    WinRoot& root = Root();
    hab = root.anchors.Allocate();
    root.anchors.Find(hab)->thread = CurrentThread();
    auto* ring = static_cast<PostedMessage*>(ArenaAlloc(sizeof(PostedMessage) * kDesktopQueueSize));
    HMQ hmq = root.queues.Allocate();
    QueueRecord* q = root.queues.Find(hmq);
    q->thread = CurrentThread();
    q->hab = hab;
    q->maxPosted = kDesktopQueueSize;
    q->posted = ring;
    root.anchors.Find(hab)->queue = hmq;
    Self().hab = hab;
    Self().hmq = hmq;
    const ArenaHeader& h = Header();
    root.desktopQueue = hmq;
    root.object = MakeSpecialWindow(hmq, kObjectClass, kWindowObject, 0, 0, 0);
    HWND desktop = MakeSpecialWindow(hmq, kDesktopClass, kWindowDesktop,
                                     WS_VISIBLE | WS_CLIPCHILDREN, h.screenCx, h.screenCy);
    __atomic_store_n(&root.desktop, desktop, __ATOMIC_RELEASE);
    TreeChanged();
    // The screen starts out as the desktop's background.
    InvalidateWindow(*root.windows.Find(desktop), static_cast<const RECTL*>(nullptr), false);
  }
  // Painted before anyone else may use the window system, so that the screen holds still for
  // them: later paints of the desktop come from their own windows' moves.
  WinUpdateWindow(HWND_DESKTOP);
  {
    ArenaLock lock;
    __atomic_store_n(&Root().desktopReady, 1u, __ATOMIC_RELEASE);
    TreeChanged();
  }
  // Any process can post WM_QUIT to the desktop window; only the end of the desktop stops it.
  for (;;) {
    QMSG m{};
    if (!WinGetMsg(hab, &m, 0, 0, 0) && (m.msg != WM_QUIT || DesktopEnded())) break;
    WinDispatchMsg(hab, &m);
  }
}

struct Registration {
  Registration() { RegisterHostService("desktop-windows", DesktopService); }
} gRegistration;

}  // namespace
