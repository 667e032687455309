// Window position, size and z-order: WinSetWindowPos, WinSetMultWindowPos, WinQueryWindowPos and
// WinQueryWindowRect, and the default handling of WM_WINDOWPOSCHANGED.
#include "win/position.h"

#include "kernel/lock.h"
#include "win/core.h"
#include "win/marshal.h"
#include "win/paint.h"
#include "win/tree.h"
#include "win/window_state.h"

using namespace pm;
using namespace pm::win;

namespace {

// Used in two ways: CheckRequest refuses a request with other bits, while PositionWindow silently
// drops such bits when the window's own adjustment has added them.
constexpr ULONG kValidSwp = SWP_SIZE | SWP_MOVE | SWP_ZORDER | SWP_SHOW | SWP_HIDE | SWP_NOREDRAW |
                            SWP_NOADJUST | SWP_ACTIVATE | SWP_DEACTIVATE | SWP_EXTSTATECHANGE |
                            SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE | SWP_FOCUSACTIVATE |
                            SWP_FOCUSDEACTIVATE | SWP_NOAUTOCLOSE;
// Requests that only show, hide, restack or activate contain none of these and go ahead without
// WM_ADJUSTWINDOWPOS.
constexpr ULONG kAdjustedSwp = SWP_SIZE | SWP_MOVE | SWP_MINIMIZE | SWP_MAXIMIZE | SWP_RESTORE;

constexpr LONG kMinimizedSize = 40;

// The flags describe the present state, not a request. Exactly one of SWP_SHOW and SWP_HIDE is
// set, which lets PositionWindow detect a visibility change by comparing one bit of two snapshots.
SWP Snapshot(const WindowRecord& w) {
  SWP s{};
  if (w.style & WS_MINIMIZED) s.fl |= SWP_MINIMIZE;
  if (w.style & WS_MAXIMIZED) s.fl |= SWP_MAXIMIZE;
  s.fl |= (w.style & WS_VISIBLE) ? SWP_SHOW : SWP_HIDE;
  s.cx = w.cx;
  s.cy = w.cy;
  s.x = w.x;
  s.y = w.y;
  s.hwndInsertBehind = w.prev ? w.prev : HWND_TOP;
  s.hwnd = w.self;
  return s;
}

// True when `behind` can go into hwndInsertBehind for `w`: the top, the bottom or a sibling.
// Lock held.
bool ValidInsertBehind(const WindowRecord& w, HWND behind) {
  PM_ASSERT_LOCKED();
  if (behind == HWND_TOP || behind == HWND_BOTTOM) return true;
  const WindowRecord* s = Root().windows.Find(behind);
  // The window itself has the same parent and would pass here, so callers that must exclude it
  // compare with `self` first.
  return s && s->parent == w.parent;
}

ULONG AwpFlags(ULONG fl) {
  ULONG awp = 0;
  if (fl & SWP_MINIMIZE) awp |= AWP_MINIMIZED;
  if (fl & SWP_MAXIMIZE) awp |= AWP_MAXIMIZED;
  if (fl & SWP_RESTORE) awp |= AWP_RESTORED;
  if (fl & SWP_ACTIVATE) awp |= AWP_ACTIVATE;
  if (fl & SWP_DEACTIVATE) awp |= AWP_DEACTIVATE;
  return awp;
}

// Records what really differed, not what was asked: a move to the present place leaves `geometry`
// false, and PositionWindow then has no change to report for it.
struct Changes {
  bool geometry = false;
  bool zorder = false;
};

// Applies a (possibly adjusted) SWP to the record. Lock held.
Changes Apply(WindowRecord& w, const SWP& swp) {
  PM_ASSERT_LOCKED();
  ULONG fl = swp.fl;
  bool wasShowing = Showing(w);
  // The new rectangle is built in locals so that the record keeps the old one for the comparison
  // and for ExposeArea.
  LONG x = w.x, y = w.y, cx = w.cx, cy = w.cy;
  if (fl & SWP_MOVE) {
    x = swp.x;
    y = swp.y;
  }
  if (fl & SWP_SIZE) {
    cx = swp.cx < 0 ? 0 : swp.cx;
    cy = swp.cy < 0 ? 0 : swp.cy;
  }
  // The restore rectangle is saved only when leaving the normal state. A 300 by 200 window that is
  // minimized and then maximized still restores to 300 by 200; saving again at the second step
  // would store the minimized size.
  if (fl & (SWP_MINIMIZE | SWP_MAXIMIZE) && !(w.style & (WS_MINIMIZED | WS_MAXIMIZED))) {
    w.xRestore = w.x;
    w.yRestore = w.y;
    w.cxRestore = w.cx;
    w.cyRestore = w.cy;
  }
  // These states come after the move and size steps and override their coordinates. If several are
  // given, minimize wins over maximize, and maximize over restore.
  if (fl & SWP_MINIMIZE) {
    w.style = (w.style | WS_MINIMIZED) & ~ULONG(WS_MAXIMIZED);
    cx = cy = kMinimizedSize;
    x = 0;
    y = 0;
  } else if (fl & SWP_MAXIMIZE) {
    w.style = (w.style | WS_MAXIMIZED) & ~ULONG(WS_MINIMIZED);
    if (WindowRecord* parent = Root().windows.Find(w.parent)) {
      x = 0;
      y = 0;
      cx = parent->cx;
      cy = parent->cy;
    }
  } else if (fl & SWP_RESTORE && w.style & (WS_MINIMIZED | WS_MAXIMIZED)) {
    w.style &= ~ULONG(WS_MINIMIZED | WS_MAXIMIZED);
    x = w.xRestore;
    y = w.yRestore;
    cx = w.cxRestore;
    cy = w.cyRestore;
  }
  Changes changes;
  changes.geometry = x != w.x || y != w.y || cx != w.cx || cy != w.cy;
  // Must precede the assignments below: ExposeArea gets only the record, which still holds the
  // rectangle being left.
  if (wasShowing && (changes.geometry || (fl & SWP_HIDE))) ExposeArea(w);
  w.x = x;
  w.y = y;
  w.cx = cx;
  w.cy = cy;
  // A window that only changes its place in the z-order repaints, with its siblings, what that
  // uncovers, as if the pels of the rest were kept.
  bool restacking = wasShowing && !changes.geometry && !(fl & SWP_HIDE);
  std::vector<SiblingCover> coverBefore;
  // An adjusted insert-behind that names no sibling any more leaves the z-order alone.
  if ((fl & SWP_ZORDER) && swp.hwndInsertBehind != w.self &&
      ValidInsertBehind(w, swp.hwndInsertBehind)) {
    if (WindowRecord* parent = Root().windows.Find(w.parent)) {
      if (restacking) coverBefore = CoverAmongSiblings(*parent);
      // Relinking into the same place gives the same neighbours, which does not count as a z-order
      // change and causes neither a repaint nor a notification.
      HWND prevBefore = w.prev, nextBefore = w.next;
      UnlinkWindow(w);
      LinkWindow(w, *parent, swp.hwndInsertBehind);
      changes.zorder = w.prev != prevBefore || w.next != nextBefore;
      if (changes.zorder && restacking && !(fl & SWP_NOREDRAW))
        InvalidateUncovered(coverBefore, CoverAmongSiblings(*parent));
    }
  }
  // With both flags given, the window ends hidden because the hide step comes last.
  if (fl & SWP_SHOW) w.style |= WS_VISIBLE;
  if (fl & SWP_HIDE) w.style &= ~ULONG(WS_VISIBLE);
  bool showing = Showing(w);
  // The whole window is repainted when it moved, changed size or has just appeared. A pure restack
  // is left out because its uncovered parts were invalidated above.
  if (showing && !(fl & SWP_NOREDRAW) &&
      (changes.geometry || (changes.zorder && !restacking) || !wasShowing))
    InvalidateWindow(w, nullptr, true);
  if (changes.geometry || changes.zorder || showing != wasShowing) TreeChanged();
  return changes;
}

// Checks a request before anything of it happens. Lock not held.
bool CheckRequest(const SWP& swp) {
  // The lock is released on return, so the answer can go stale; PositionWindow therefore looks the
  // window up again.
  if (swp.fl & ~kValidSwp) return Fail(PMERR_INVALID_FLAG, false);
  ArenaLock lock;
  WindowRecord* w = FindWindow(swp.hwnd);
  if (!w || (w->flags & (kWindowDesktop | kWindowObject))) return Fail(PMERR_INVALID_HWND, false);
  if ((swp.fl & SWP_ZORDER) && swp.hwndInsertBehind != w->self &&
      !ValidInsertBehind(*w, swp.hwndInsertBehind))
    return Fail(PMERR_INVALID_HWND, false);
  return true;
}

}  // namespace

namespace pm::win {

// The work falls into two locked sections with messages sent between and after them, since window
// procedures may call back into these functions. No WindowRecord pointer is carried across the
// gap, only the handle, because the record may be gone by then.
bool PositionWindow(SWP swp) {
  PM_ASSERT_UNLOCKED();
  HWND hwnd;
  SWP old;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(swp.hwnd);
    if (!w || (w->flags & (kWindowDesktop | kWindowObject))) return Fail(PMERR_INVALID_HWND, false);
    hwnd = swp.hwnd = w->self;
    old = Snapshot(*w);
  }
  // Taken from the request before the window adjusts it; the same value goes out again with
  // WM_WINDOWPOSCHANGED.
  ULONG awp = AwpFlags(swp.fl);
  if (!(swp.fl & SWP_NOADJUST) && (swp.fl & kAdjustedSwp))
    SendRecordMessage(hwnd, WM_ADJUSTWINDOWPOS, &swp, sizeof swp, MPFROMLONG(awp));
  // The window may change the request, not what it is about nor flags that PM does not know.
  swp.hwnd = hwnd;
  swp.fl &= kValidSwp;
  SWP now;
  Changes changes;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return true;  // it went away while adjusting
    changes = Apply(*w, swp);
    now = Snapshot(*w);
  }
  bool visibilityChanged = (now.fl & SWP_SHOW) != (old.fl & SWP_SHOW);
  if (visibilityChanged)
    SendMessage(hwnd, WM_SHOW, MPFROMLONG((now.fl & SWP_SHOW) ? TRUE : FALSE), nullptr);
  if (changes.geometry || changes.zorder || visibilityChanged) {
    // The new position comes first and the old second, the order DefaultWindowPosChanged relies
    // on. The first entry carries the flags of the adjusted request in place of the state flags of
    // its snapshot.
    SWP pair[2] = {now, old};
    pair[0].fl = swp.fl;
    SendRecordMessage(hwnd, WM_WINDOWPOSCHANGED, pair, sizeof pair, MPFROMLONG(awp));
  }
  // Activation follows the adjusted flags, so the window can add or drop it while handling
  // WM_ADJUSTWINDOWPOS.
  if (swp.fl & SWP_ACTIVATE) {
    WinSetActiveWindow(HWND_DESKTOP, hwnd);
  } else if (swp.fl & SWP_DEACTIVATE) {
    HWND next = 0;
    {
      ArenaLock lock;
      HWND top = TopLevelOf(hwnd);
      // If the window's top-level window is not the active one, there is no activation to pass on
      // and the call has succeeded.
      if (!top || Root().active != top) return true;
      next = NextToActivate(top, {});
    }
    WinFocusChange(HWND_DESKTOP, next, 0);
  }
  return true;
}

MRESULT DefaultWindowPosChanged(HWND hwnd, MPARAM mp1) {
  auto* pair = static_cast<SWP*>(PVOIDFROMMP(mp1));
  if (!pair) return nullptr;
  // Both entries are copied before anything is sent, so the nested messages cannot alter what is
  // compared.
  SWP now = pair[0], old = pair[1];
  ULONG classStyle = 0;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return nullptr;
    classStyle = ClassOf(*w).style;
  }
  if (now.cx != old.cx || now.cy != old.cy)
    SendMessage(hwnd, WM_SIZE, MPFROM2SHORT(old.cx, old.cy), MPFROM2SHORT(now.cx, now.cy));
  if ((now.x != old.x || now.y != old.y) && (classStyle & CS_MOVENOTIFY))
    SendMessage(hwnd, WM_MOVE, nullptr, nullptr);
  return nullptr;
}

}  // namespace pm::win

extern "C" {

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  if (!Ready()) return FALSE;
  // The initializers follow the member order of SWP, in which cy precedes cx and y precedes x, the
  // reverse of this function's parameters.
  SWP swp{fl, cy, cx, y, x, hwndInsertBehind, hwnd, 0, 0};
  if (!CheckRequest(swp)) return FALSE;
  return PositionWindow(swp);
}

BOOL WinSetMultWindowPos(HAB, PSWP pswp, ULONG cswp) {
  if (!Ready()) return FALSE;
  if (cswp && !pswp) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  // All or nothing as far as the checks go: a bad entry stops the call before any window moves.
  for (ULONG i = 0; i < cswp; ++i)
    if (!CheckRequest(pswp[i])) return FALSE;
  // A failure in this pass does not stop the rest. If handling the first entry destroys the second
  // entry's window, the third is still positioned and the result is FALSE.
  BOOL ok = TRUE;
  for (ULONG i = 0; i < cswp; ++i)
    if (!PositionWindow(pswp[i])) ok = FALSE;
  return ok;
}

BOOL WinQueryWindowPos(HWND hwnd, PSWP pswp) {
  if (!Ready()) return FALSE;
  if (!pswp) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  *pswp = Snapshot(*w);
  return TRUE;
}

// The result is in the window's own coordinates: a window of 300 by 200 at (50, 60) gives {0, 0,
// 300, 200}.
BOOL WinQueryWindowRect(HWND hwnd, PRECTL prclDest) {
  if (!Ready()) return FALSE;
  if (!prclDest) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  *prclDest = RECTL{0, 0, w->cx, w->cy};
  return TRUE;
}

}  // extern "C"
