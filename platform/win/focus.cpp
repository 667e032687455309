// The focus window and the active top-level window, and the messages PM sends when they change.
#include <algorithm>
#include <cstring>

#include "kernel/lock.h"
#include "win/core.h"
#include "win/tree.h"
#include "win/window_state.h"

using namespace pm;
using namespace pm::win;

namespace pm::win {

void WindowGone(HWND hwnd) {
  PM_ASSERT_LOCKED();
  WinRoot& root = Root();
  if (root.focus == hwnd) root.focus = 0;
  if (root.active == hwnd) root.active = 0;
  if (root.capture == hwnd) root.capture = 0;
}

HWND TopLevelOf(HWND hwnd) {
  PM_ASSERT_LOCKED();
  auto& windows = Root().windows;
  WindowRecord* w = windows.Find(hwnd);
  for (int depth = 0; w && depth < 1000; ++depth) {
    if (w->flags & (kWindowDesktop | kWindowObject)) return 0;
    if (w->parent == Root().desktop) return w->self;
    w = windows.Find(w->parent);
  }
  return 0;
}

HWND NextToActivate(HWND top, const std::vector<HWND>& excluded) {
  PM_ASSERT_LOCKED();
  auto& windows = Root().windows;
  auto usable = [&](HWND h) {
    const WindowRecord* w = windows.Find(h);
    return w && h != top && std::find(excluded.begin(), excluded.end(), h) == excluded.end() &&
           !(w->flags & kWindowDestroying) && (w->style & WS_VISIBLE) && !(w->style & WS_DISABLED);
  };
  if (const WindowRecord* t = windows.Find(top))
    if (HWND ownerTop = TopLevelOf(t->owner); ownerTop && usable(ownerTop)) return ownerTop;
  const WindowRecord* desktop = windows.Find(Root().desktop);
  for (HWND h = desktop ? desktop->firstChild : 0; h;) {
    if (usable(h)) return h;
    const WindowRecord* w = windows.Find(h);
    h = w ? w->next : 0;
  }
  return 0;
}

void ReleaseFocusFrom(const std::vector<HWND>& dying) {
  PM_ASSERT_UNLOCKED();
  HWND next = 0;
  {
    ArenaLock lock;
    WinRoot& root = Root();
    auto isDying = [&](HWND h) { return std::find(dying.begin(), dying.end(), h) != dying.end(); };
    if (!isDying(root.focus) && !isDying(root.active)) return;
    // The focus goes to the nearest window that survives: the parent of the destroyed window
    // when it is not the desktop, else its owner, else the window that becomes active.
    WindowRecord* gone = root.windows.Find(dying.front());
    if (gone && gone->parent != root.desktop && !isDying(gone->parent)) {
      next = gone->parent;
    } else if (gone && gone->owner && !isDying(gone->owner) && FindWindow(gone->owner)) {
      next = gone->owner;
    } else {
      next = NextToActivate(TopLevelOf(dying.front()), dying);
    }
  }
  WinFocusChange(HWND_DESKTOP, next, 0);
}

}  // namespace pm::win

extern "C" {

BOOL WinFocusChange(HWND hwndDesktop, HWND hwndNewFocus, ULONG flFocusChange) {
  if (!Ready()) return FALSE;
  constexpr ULONG kValidFc = FC_NOSETFOCUS | FC_NOLOSEFOCUS | FC_NOSETACTIVE | FC_NOLOSEACTIVE |
                             FC_NOSETSELECTION | FC_NOLOSESELECTION;
  if (flFocusChange & ~kValidFc) return Fail(PMERR_INVALID_FLAG, FALSE);
  HWND oldFocus, newFocus, oldActive, newActive;
  {
    ArenaLock lock;
    if (!IsDesktopHandle(hwndDesktop)) return Fail(PMERR_INVALID_HWND, FALSE);
    WinRoot& root = Root();
    newFocus = Resolve(hwndNewFocus);
    if (newFocus == root.desktop) newFocus = 0;  // the focus to the desktop: nobody has it
    if (newFocus) {
      WindowRecord* w = FindWindow(newFocus);
      if (!w || (w->flags & kWindowObject)) return Fail(PMERR_INVALID_HWND, FALSE);
    }
    oldFocus = root.focus;
    // Giving the focus to the desktop when nothing has it still takes the activation away.
    if (oldFocus == newFocus && (newFocus || !root.active)) return TRUE;
    oldActive = root.active;
    newActive = newFocus ? TopLevelOf(newFocus) : 0;
    if (flFocusChange & FC_NOSETACTIVE) newActive = oldActive;
    root.focus = newFocus;
    root.active = newActive;
    // A frame that loses the activation remembers where its focus was, so that activating it
    // again gives the focus back there; by the time it hears WM_ACTIVATE the focus has moved.
    if (oldActive != newActive && oldFocus)
      if (WindowRecord* frame = FindWindow(oldActive);
          frame && (ClassOf(*frame).style & CS_FRAME) &&
          frame->cbWords >= QWL_HWNDFOCUSSAVE + sizeof(ULONG))
        if (WindowRecord* f = FindWindow(oldFocus); f && IsDescendant(*f, frame->self)) {
          ULONG saved = oldFocus;
          std::memcpy(frame->words + QWL_HWNDFOCUSSAVE, &saved, sizeof saved);
        }
  }
  // The window losing the focus hears first, then the activation moves, then the window gaining
  // the focus hears. WinDefWindowProc turns WM_FOCUSCHANGE into WM_SETSELECTION and WM_SETFOCUS.
  USHORT fc = USHORT(flFocusChange);
  if (oldFocus)
    SendMessage(oldFocus, WM_FOCUSCHANGE, MPFROMHWND(newFocus), MPFROM2SHORT(FALSE, fc));
  if (oldActive != newActive) {
    if (oldActive && !(flFocusChange & FC_NOLOSEACTIVE))
      SendMessage(oldActive, WM_ACTIVATE, MPFROMSHORT(FALSE), MPFROMHWND(oldActive));
    if (newActive) {
      // Activation brings the window to the front of its siblings.
      if (!(flFocusChange & FC_NOBRINGTOTOP))
        WinSetWindowPos(newActive, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER);
      SendMessage(newActive, WM_ACTIVATE, MPFROMSHORT(TRUE), MPFROMHWND(newActive));
    }
  }
  if (newFocus) SendMessage(newFocus, WM_FOCUSCHANGE, MPFROMHWND(oldFocus), MPFROM2SHORT(TRUE, fc));
  return TRUE;
}

BOOL WinSetFocus(HWND hwndDesktop, HWND hwndNewFocus) {
  return WinFocusChange(hwndDesktop, hwndNewFocus, 0);
}

HWND WinQueryFocus(HWND hwndDesktop) {
  if (!Ready()) return 0;
  ArenaLock lock;
  if (!IsDesktopHandle(hwndDesktop)) return Fail(PMERR_INVALID_HWND, HWND(0));
  HWND focus = Root().focus;
  return FindWindow(focus) ? focus : 0;
}

BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd) {
  if (!Ready()) return FALSE;
  HWND target;
  {
    ArenaLock lock;
    if (!IsDesktopHandle(hwndDesktop)) return Fail(PMERR_INVALID_HWND, FALSE);
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
    HWND top = TopLevelOf(w->self);
    if (!top) return Fail(PMERR_INVALID_HWND, FALSE);
    if (Root().active == top && Root().focus && TopLevelOf(Root().focus) == top) return TRUE;
    target = top;
    // A frame remembers where its focus was; activating it gives the focus back there.
    WindowRecord* t = FindWindow(top);
    if (t->cbWords >= QWL_HWNDFOCUSSAVE + sizeof(ULONG) && (ClassOf(*t).style & CS_FRAME)) {
      ULONG saved;
      std::memcpy(&saved, t->words + QWL_HWNDFOCUSSAVE, sizeof saved);
      WindowRecord* s = FindWindow(saved);
      if (s && IsDescendant(*s, top)) target = s->self;
    }
  }
  return WinFocusChange(hwndDesktop, target, 0);
}

HWND WinQueryActiveWindow(HWND hwndDesktop) {
  if (!Ready()) return 0;
  ArenaLock lock;
  if (!IsDesktopHandle(hwndDesktop)) return Fail(PMERR_INVALID_HWND, HWND(0));
  HWND active = Root().active;
  return FindWindow(active) ? active : 0;
}

}  // extern "C"
