// The mouse capture: a window of the caller's, subclassed so that one trigger captures the
// mouse for it and another releases it, told of capture and movement by WM_SEM1. What all
// processes must see (which window serves, its pointers and triggers) is in the shared data;
// the procedures the windows had before are addresses in this process and stay here.
#include <vimb/vimbcore.h>
#include <vimb/vimbinsp.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

#include "core/shared_data.h"

namespace vimb {
namespace {

struct Subclassed {
  HWND hwnd;
  PFNWP previous;
};

std::mutex gMutex;
std::vector<Subclassed> gWindows;  // the windows of this process on WinMouseCallback
std::atomic<HPOINTER> gCapturePointer{NULLHANDLE};  // loaded here for the window that serves

// A report from inside the window procedure shows a message box, whose modal loop calls the
// procedure again; that call must not report in turn. A failure that repeats on every message
// is reported once, until the call succeeds again.
thread_local bool tReporting = false;
std::atomic<bool> gPointerFailureReported{false};

void ReportOnce(PCSZ function, USHORT number) {
  if (tReporting) return;
  tReporting = true;
  ReportError(function, number, 0);
  tReporting = false;
}

PID SelfPid() {
  PTIB tib = nullptr;
  PPIB pib = nullptr;
  return DosGetInfoBlocks(&tib, &pib) == NO_ERROR && pib ? pib->pib_ulpid : 0;
}

PFNWP PreviousProcedure(HWND hwnd) {
  std::lock_guard guard(gMutex);
  auto it = std::find_if(gWindows.begin(), gWindows.end(),
                         [&](const Subclassed& s) { return s.hwnd == hwnd; });
  return it == gWindows.end() ? nullptr : it->previous;
}

bool OnCallback(HWND hwnd) {
  return reinterpret_cast<PFNWP>(WinQueryWindowPtr(hwnd, QWP_PFNWP)) == WinMouseCallback;
}

// Puts WinMouseCallback on the window unless it is on it already (recording the callback as
// the window's own procedure would make every message call itself).
bool Subclass(HWND hwnd) {
  if (PreviousProcedure(hwnd) && OnCallback(hwnd)) return true;
  PFNWP previous = WinSubclassWindow(hwnd, WinMouseCallback);
  if (!previous) return false;
  std::lock_guard guard(gMutex);
  std::erase_if(gWindows, [&](const Subclassed& s) { return s.hwnd == hwnd; });
  gWindows.push_back(Subclassed{hwnd, previous});
  return true;
}

void Forget(HWND hwnd) {
  std::lock_guard guard(gMutex);
  std::erase_if(gWindows, [&](const Subclassed& s) { return s.hwnd == hwnd; });
}

// The window serves when the shared record names it and this process.
MouseCapture* Serving(HWND hwnd) {
  SharedData* data = SharedDataGet();
  if (!data) return nullptr;
  MouseCapture& m = data->mouseCapture;
  return m.hwnd == hwnd && m.pid == SelfPid() ? &m : nullptr;
}

void Notify(HWND hwnd, ULONG bit) {
  WinPostMsg(hwnd, WM_SEM1, MPFROMLONG(bit), nullptr);
}

void ShowPointer(const MouseCapture& m) {
  if (WinSetPointer(HWND_DESKTOP, m.currentPointer)) {
    gPointerFailureReported = false;
  } else if (!gPointerFailureReported.exchange(true)) {
    ReportOnce("WinMouseCaptureCallback", 3);
  }
}

MRESULT Capture(MouseCapture& m, HWND hwnd) {
  if (!WinSetCapture(HWND_DESKTOP, hwnd)) {
    ReportOnce("WinMouseCaptureCallback", 1);
  } else {
    Notify(hwnd, MOUSE_CAPTURED);
    HPOINTER loaded = gCapturePointer.load();
    if (m.capturePointerId >= 1 && loaded) m.currentPointer = loaded;
    ShowPointer(m);
  }
  return MRFROMLONG(TRUE);
}

MRESULT Release(MouseCapture& m, HWND hwnd) {
  if (!WinSetCapture(HWND_DESKTOP, NULLHANDLE)) {
    ReportOnce("WinMouseCaptureCallback", 2);
  } else {
    Notify(hwnd, MOUSE_RELEASED);
    m.currentPointer = m.normalPointer;
    ShowPointer(m);
  }
  return MRFROMLONG(TRUE);
}

}  // namespace
}  // namespace vimb

using namespace vimb;

extern "C" {

SHORT WinMouseInit(HWND hwnd, SHORT capturePointerId, SHORT sysPointerId, ULONG startMsg,
                   SHORT startKey, SHORT startFlags, ULONG endMsg, SHORT endKey, SHORT endFlags) {
  SharedData* data = SharedDataGet();
  if (!data) {
    ReportError("WinMouseInit", 2, 0);
    return kNoTrigger;
  }
  if (!Subclass(hwnd)) {
    ReportError("WinMouseInit", 1, 0);
    return kNoTrigger;
  }
  MouseCapture& m = data->mouseCapture;
  // The window that served so far stops at once, before its triggers change under it.
  m.hwnd = NULLHANDLE;
  m.pid = SelfPid();
  m.capturePointerId = capturePointerId;
  m.normalPointer = WinQuerySysPointer(HWND_DESKTOP, sysPointerId, FALSE);
  if (!m.normalPointer) {
    // No system pointer of that id: the pointer showing now stands in, rather than none, which
    // would take the pointer off the screen.
    ReportError("WinMouseInit", 4, 0);
    m.normalPointer = WinQueryPointer(HWND_DESKTOP);
  }
  m.currentPointer = m.normalPointer;
  HPOINTER loaded = NULLHANDLE;
  if (capturePointerId >= 1) {
    loaded = WinLoadPointer(HWND_DESKTOP, NULLHANDLE, ULONG(capturePointerId));
    if (!loaded) ReportError("WinMouseInit", 3, 0);
  }
  // Loaded once per initialisation rather than at every capture, so that captures do not pile
  // up pointers.
  if (HPOINTER old = gCapturePointer.exchange(loaded)) WinDestroyPointer(old);
  TriggerClear(&m.triggers);
  m.startIndex = TriggerAdd(&m.triggers, startMsg, startKey, startFlags);
  m.endIndex = TriggerAdd(&m.triggers, endMsg, endKey, endFlags);
  m.hwnd = hwnd;
  return m.endIndex;
}

MRESULT WinMouseCallback(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PFNWP previous = PreviousProcedure(hwnd);
  if (!previous) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  MouseCapture* m = Serving(hwnd);
  // Only input can be a trigger or move the pointer: a paint or a timer says nothing about
  // where the pointer is, and a key-state trigger must not take them.
  if (!m || !IsInputMessage(msg)) return previous(hwnd, msg, mp1, mp2);
  SHORT i = TriggerFind(&m->triggers, msg, mp1, mp2);
  if (i == m->startIndex) return Capture(*m, hwnd);
  if (i == m->endIndex) return Release(*m, hwnd);
  ShowPointer(*m);
  if (msg == WM_MOUSEMOVE && WinQueryCapture(HWND_DESKTOP) == hwnd) {
    Notify(hwnd, MOUSE_MOVED);
    return MRFROMLONG(TRUE);
  }
  return previous(hwnd, msg, mp1, mp2);
}

ULONG_PTR WinMouseTerm(VOID) {
  std::vector<Subclassed> windows;
  {
    std::lock_guard guard(gMutex);
    windows = gWindows;
  }
  if (windows.empty()) return 0;
  SharedData* data = SharedDataGet();
  ULONG_PTR result = 0;
  for (const Subclassed& s : windows) {
    // A window destroyed meanwhile took its procedure with it: there is nothing to give back,
    // and no failure to report.
    if (!WinIsWindow(WinQueryAnchorBlock(HWND_DESKTOP), s.hwnd)) {
      Forget(s.hwnd);
      continue;
    }
    if (WinQueryCapture(HWND_DESKTOP) == s.hwnd) {
      WinSetCapture(HWND_DESKTOP, NULLHANDLE);
      if (data) WinSetPointer(HWND_DESKTOP, data->mouseCapture.normalPointer);
    }
    PFNWP replaced = WinSubclassWindow(s.hwnd, s.previous);
    if (!replaced) {
      result = ReportError("WinMouseTerm", 1, 0);
      continue;
    }
    result = reinterpret_cast<ULONG_PTR>(replaced);
    Forget(s.hwnd);
  }
  if (data && Serving(data->mouseCapture.hwnd) &&
      PreviousProcedure(data->mouseCapture.hwnd) == nullptr) {
    data->mouseCapture.hwnd = NULLHANDLE;
  }
  return result;
}

}  // extern "C"
