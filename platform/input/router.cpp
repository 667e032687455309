// The input router: a service of the desktop host that takes one event at a time from the
// system input queue (or from a playback hook), turns it into PM's input messages, shows them to
// the journal record hooks and hands them to the queues of their windows, one after the other.
#include <vector>

#include "input/delivery.h"
#include "input/hooks.h"
#include "input/input_root.h"
#include "input/journal.h"
#include "input/keyboard.h"
#include "input/mouse_events.h"
#include "input/switch_keys.h"
#include "input/system_queue.h"
#include "input/targeting.h"
#include "kernel/desktop.h"
#include "kernel/futex.h"
#include "kernel/lock.h"
#include "win/core.h"

namespace pm::input {
namespace {

bool IsPress(ULONG msg) {
  switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON2DOWN:
    case WM_BUTTON3DOWN:
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
    case WM_BUTTON3DBLCLK:
      return true;
    default:
      return false;
  }
}

class Router {
 public:
  Router(HAB hab, MouseTracker mouse) : mouse_(mouse), journal_(hab) {}

  void Run() {
    while (!DesktopEnded()) Step();
  }

 private:
  void Step() {
    if (HookCount(HK_JOURNALPLAYBACK)) {
      Play();
      return;
    }
    std::atomic<uint32_t>& posted = Input().queue.posted;
    uint32_t seen = posted.load();
    RawEvent e;
    bool taken;
    {
      ArenaLock lock;
      taken = TakeRawEvent(&e);
    }
    if (!taken) {
      WaitWord(posted, seen, Deadline::In(kWaitSlice));
      return;
    }
    bool delivered = true;
    if (e.kind == RawKind::kMouse) {
      events_.clear();
      mouse_.FromState(POINTL{e.x, e.y}, e.buttons, e.time, &events_);
      for (const MouseEvent& m : events_) delivered = RouteMouse(m) && delivered;
    } else {
      CharParams params;
      {
        ArenaLock lock;
        params = RouteKey(Input().keys, e.vkey, e.scan, e.chr, e.down != 0);
      }
      delivered = RouteChar(params, e.time);
    }
    if (!delivered) NoteUntaken(e.injector);
    CompleteRawEvent();
  }

  // Input from the playback hook while one is set; the system queue waits meanwhile.
  void Play() {
    SetRouterBusy(true);
    Journal::Played played;
    if (journal_.NextPlayed(&played)) {
      const QMSG& m = played.qmsg;
      uint32_t now = DesktopMilliseconds();
      if (m.msg == WM_CHAR) {
        {
          ArenaLock lock;
          ApplyChar(Input().keys, m.mp1, m.mp2);
        }
        RouteChar(CharParams{m.mp1, m.mp2}, now);
      } else {
        events_.clear();
        if (mouse_.FromMessage(m.msg, ClampToScreen(m.ptl.x, m.ptl.y), now, &events_))
          for (const MouseEvent& e : events_) RouteMouse(e);
      }
      journal_.Advance(played);
    }
    SetRouterBusy(false);
  }

  // False when a message went to a thread that did not take it in time.
  bool RouteMouse(const MouseEvent& e) {
    USHORT mods;
    {
      ArenaLock lock;
      win::Root().pointer = e.ptl;
      RouteButtons(Input().keys, mouse_.Buttons());
      mods = ModifierFlags(Input().keys);
    }
    Target t;
    bool routed = MouseTarget(e.ptl, &t);
    QMSG m{routed ? t.hwnd : 0,
           e.msg,
           MPFROM2SHORT(t.local.x, t.local.y),
           MPFROM2SHORT(t.hit, mods),
           e.time,
           e.ptl,
           0};
    journal_.Record(m);
    if (!routed) return true;
    // A press in an inactive window activates its top-level window first, as PM does; the
    // window that holds the capture keeps what it has.
    if (IsPress(e.msg) && !t.captured)
      if (HWND top = InactiveTopLevel(t.hwnd)) WinSetActiveWindow(HWND_DESKTOP, top);
    bool taken = DeliverInput(t.hmq, m) != Delivered::kNotTaken;
    if (e.click) {
      m.msg = e.click;
      taken = DeliverInput(t.hmq, m) != Delivered::kNotTaken && taken;
    }
    return taken;
  }

  bool RouteChar(const CharParams& params, uint32_t time) {
    POINTL ptl;
    {
      ArenaLock lock;
      ptl = win::Root().pointer;
    }
    Target t;
    bool routed = KeyTarget(&t);
    QMSG m{routed ? t.hwnd : 0, WM_CHAR, params.mp1, params.mp2, time, ptl, 0};
    journal_.Record(m);
    if (SwitchKey(params)) return true;
    return !routed || DeliverInput(t.hmq, m) != Delivered::kNotTaken;
  }

  MouseTracker mouse_;
  Journal journal_;
  std::vector<MouseEvent> events_;
};

void RouterService() {
  win::WinRoot& root = win::Root();
  // The desktop window, the root of every search for the window under the pointer, comes from
  // another host service.
  while (!DesktopEnded() && __atomic_load_n(&root.desktop, __ATOMIC_ACQUIRE) == 0) {
    uint32_t seen = root.treeGeneration.load();
    if (__atomic_load_n(&root.desktop, __ATOMIC_ACQUIRE) != 0) break;
    WaitWord(root.treeGeneration, seen, Deadline::In(kWaitSlice));
  }
  if (DesktopEnded()) return;
  HAB hab = WinInitialize(0);
  DoubleClickRule rule{uint32_t(WinQuerySysValue(HWND_DESKTOP, SV_DBLCLKTIME)),
                       WinQuerySysValue(HWND_DESKTOP, SV_CXDBLCLK),
                       WinQuerySysValue(HWND_DESKTOP, SV_CYDBLCLK)};
  POINTL start;
  {
    ArenaLock lock;
    start = root.pointer;
  }
  // A program that hangs in its answer to hit-testing or activation must not stop the input of
  // the whole desktop: the router's sends give up after the time it waits for input to be taken.
  win::SendTimeout sendTimeout(uint32_t(kDeliveryTimeout.count()));
  Router router(hab, MouseTracker(start, rule));
  router.Run();
  WinTerminate(hab);
}

struct Registration {
  Registration() { RegisterHostService("input-router", RouterService); }
} gRegistration;

}  // namespace
}  // namespace pm::input
