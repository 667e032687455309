// Queries and changes of the window tree: relatives, parents and owners, enumeration, windows by
// identity and by point, and coordinate mapping.
#include <map>
#include <mutex>
#include <vector>

#include "kernel/handles.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/paint.h"
#include "win/tree.h"

using namespace pm;
using namespace pm::win;

namespace {

// Enumerations belong to the process that began them.
struct Enumeration {
  // A snapshot of the child handles taken when the enumeration began; next is the index of the one
  // to try next.
  std::vector<HWND> windows;
  size_t next = 0;
};
// Guards the map and the counter. Where the arena lock is needed too, this mutex is taken first.
std::mutex gEnumMutex;
std::map<HENUM, Enumeration> gEnums;
uint32_t gEnumCounter = 0;

bool Contains(const WindowRecord& w, LONG x, LONG y) {
  // The point is relative to the window's own corner. The far edges lie outside: with cx 100, x
  // runs from 0 to 99.
  return x >= 0 && y >= 0 && x < w.cx && y < w.cy;
}

// Lock held: the child of `parent` under a point given in parent coordinates, front first.
WindowRecord* ChildAt(const WindowRecord& parent, LONG x, LONG y) {
  auto& windows = Root().windows;
  for (HWND c = parent.firstChild; c;) {
    WindowRecord* w = windows.Find(c);
    if (!w) return nullptr;
    // Hidden siblings are passed over, so a visible one behind them can still be hit.
    if ((w->style & WS_VISIBLE) && Contains(*w, x - w->x, y - w->y)) return w;
    c = w->next;
  }
  return nullptr;
}

HWND FrameOwner(const WindowRecord& w) {
  // The owner, raised until it is a sibling of the window.
  auto& windows = Root().windows;
  WindowRecord* o = windows.Find(w.owner);
  for (int depth = 0; o && depth < 1000; ++depth) {
    // If the owner is a button inside frame F and w is a sibling of F, the climb goes from the
    // button to F and returns F. An owner under no sibling of w ends in 0.
    if (o->parent == w.parent) return o->self;
    o = windows.Find(o->parent);
  }
  return 0;
}

HWND NextTop(const WindowRecord& w, bool forward) {
  // The next main window in z-order: siblings that are frames.
  auto& windows = Root().windows;
  for (WindowRecord* s = windows.Find(forward ? w.next : w.prev); s;
       s = windows.Find(forward ? s->next : s->prev))
    if (ClassOf(*s).style & CS_FRAME) return s->self;
  return 0;
}

}  // namespace

extern "C" {

BOOL WinIsWindow(HAB, HWND hwnd) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  // A window being destroyed still exists until WM_DESTROY has reached it and its children.
  return FindWindow(hwnd) != nullptr;
}

HWND WinQueryDesktopWindow(HAB, ULONG) {
  if (!Ready()) return 0;
  return Root().desktop;
}

HWND WinQueryObjectWindow(HWND hwndDesktop) {
  if (!Ready()) return 0;
  ArenaLock lock;
  WindowRecord* d = FindWindow(hwndDesktop);
  if (!d || !(d->flags & kWindowDesktop)) return Fail(PMERR_INVALID_HWND, HWND(0));
  return Root().object;
}

HWND WinQueryWindow(HWND hwnd, LONG cmd) {
  if (!Ready()) return 0;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, HWND(0));
  switch (cmd) {
    // A relative that does not exist is answered with a plain 0 and does not go through Fail.
    case QW_NEXT: return w->next;
    case QW_PREV: return w->prev;
    case QW_TOP: return w->firstChild;
    case QW_BOTTOM: return w->lastChild;
    case QW_OWNER: return w->owner;
    case QW_PARENT: return w->parent;
    case QW_NEXTTOP: return NextTop(*w, true);
    case QW_PREVTOP: return NextTop(*w, false);
    case QW_FRAMEOWNER: return FrameOwner(*w);
    default: return Fail(PMERR_PARAMETER_OUT_OF_RANGE, HWND(0));
  }
}

BOOL WinSetParent(HWND hwnd, HWND hwndNewParent, BOOL fRedraw) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  WindowRecord* p = FindWindow(hwndNewParent);
  if (!w || !p || (w->flags & (kWindowDesktop | kWindowObject)))
    return Fail(PMERR_INVALID_HWND, FALSE);
  // Under itself or one of its own descendants, the window would form a loop cut off from the
  // desktop.
  if (p == w || IsDescendant(*p, w->self)) return Fail(PMERR_INVALID_HWND, FALSE);
  if (w->parent == p->self) return TRUE;
  // Must come before the unlinking: Showing climbs the parent links, and the area to expose is the
  // one at the old place.
  if (Showing(*w)) ExposeArea(*w);
  UnlinkWindow(*w);
  // x and y are kept, so the offset carries over to the new parent: a window at (10, 10) goes from
  // (110, 110) to (310, 10) on the desktop when its parent changes from one at (100, 100) to one
  // at (300, 0).
  LinkWindow(*w, *p, HWND_TOP);
  if (fRedraw && Showing(*w)) InvalidateWindow(*w, nullptr, true);
  TreeChanged();
  return TRUE;
}

BOOL WinSetOwner(HWND hwnd, HWND hwndNewOwner) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  HWND owner = 0;
  if (hwndNewOwner) {
    WindowRecord* o = FindWindow(hwndNewOwner);
    if (!o || o == w) return Fail(PMERR_INVALID_HWND, FALSE);
    // An owner chain that comes back to the window would send owner notifications and the
    // inheritance of presentation parameters round for ever.
    WindowRecord* at = o;
    // Follows the owners upward from the new one: if o is owned by A and A by w, the second step
    // finds w and the change is refused. A null new owner skips all this and leaves the window
    // without an owner.
    for (int depth = 0; at && depth < int(kMaxWindows);
         ++depth, at = Root().windows.Find(at->owner))
      if (at->owner == w->self) return Fail(PMERR_INVALID_HWND, FALSE);
    owner = o->self;
  }
  w->owner = owner;
  return TRUE;
}

BOOL WinIsChild(HWND hwnd, HWND hwndParent) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  WindowRecord* p = FindWindow(hwndParent);
  if (!w || !p) return Fail(PMERR_INVALID_HWND, FALSE);
  // Deeper descendants count as children too, but a window is not its own child.
  return IsDescendant(*w, p->self);
}

HENUM WinBeginEnumWindows(HWND hwnd) {
  if (!Ready()) return 0;
  std::vector<HWND> children;
  {
    // Held for the handle check only. WinGetNextWindow takes gEnumMutex and then the arena lock,
    // so waiting for the mutex with the lock held could deadlock.
    ArenaLock lock;
    if (!FindWindow(hwnd)) return Fail(PMERR_INVALID_HWND, HENUM(0));
  }
  children = ChildrenOf(hwnd);
  std::lock_guard guard(gEnumMutex);
  uint32_t n = ++gEnumCounter;
  // The low 16 bits of the counter go into one part of the handle and the higher bits into the
  // other, which stays within 1 to 0xFFF: counter 1 gives 1 and 1, counter 0x10000 gives 2 and 0.
  HENUM h = MakeHandle(HandleKind::kEnum, (n >> 16) % 0xFFF + 1, n & 0xFFFF);
  gEnums[h] = Enumeration{std::move(children), 0};
  return h;
}

HWND WinGetNextWindow(HENUM henum) {
  if (!Ready()) return 0;
  std::lock_guard guard(gEnumMutex);
  auto it = gEnums.find(henum);
  if (it == gEnums.end()) return Fail(PMERR_INVALID_HENUM, HWND(0));
  Enumeration& e = it->second;
  // Windows destroyed since the enumeration began are skipped.
  ArenaLock lock;
  while (e.next < e.windows.size()) {
    HWND h = e.windows[e.next++];
    // Only existence is checked, so a window that has since moved to another parent is still
    // returned. At the end of the list further calls keep giving 0.
    if (Root().windows.Find(h)) return h;
  }
  return 0;
}

BOOL WinEndEnumWindows(HENUM henum) {
  if (!Ready()) return FALSE;
  std::lock_guard guard(gEnumMutex);
  if (!gEnums.erase(henum)) return Fail(PMERR_INVALID_HENUM, FALSE);
  return TRUE;
}

HWND WinWindowFromID(HWND hwndParent, ULONG id) {
  if (!Ready()) return 0;
  ArenaLock lock;
  WindowRecord* p = FindWindow(hwndParent);
  if (!p) return Fail(PMERR_INVALID_HWND, HWND(0));
  for (HWND c = p->firstChild; c;) {
    WindowRecord* w = Root().windows.Find(c);
    if (!w) break;
    // Identities are compared in 16 bits, so 0x10005 finds a child with id 5. Among equal ids the
    // frontmost wins, and grandchildren are not searched.
    if (w->id == USHORT(id)) return c;
    c = w->next;
  }
  return 0;
}

HWND WinWindowFromPoint(HWND hwnd, PPOINTL pptl, BOOL fChildren) {
  if (!Ready()) return 0;
  if (!pptl) return Fail(PMERR_INVALID_PARAMETERS, HWND(0));
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, HWND(0));
  LONG x = pptl->x, y = pptl->y;
  // The point is in coordinates of hwnd; a hidden window or a point outside it gives 0 without an
  // error.
  if (!(w->style & WS_VISIBLE) || !Contains(*w, x, y)) return 0;
  WindowRecord* hit = w;
  for (int depth = 0; depth < 1000; ++depth) {
    WindowRecord* child = ChildAt(*hit, x, y);
    if (!child) break;
    // Carries the point over into the child's coordinates: (50, 40) over a child at (20, 10)
    // becomes (30, 30). Without fChildren the descent stops after this one step.
    x -= child->x;
    y -= child->y;
    hit = child;
    if (!fChildren) break;
  }
  return hit->self;
}

BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, PPOINTL prgptl, LONG cwpt) {
  if (!Ready()) return FALSE;
  if (cwpt < 0 || (cwpt && !prgptl)) return Fail(PMERR_INVALID_PARAMETERS, FALSE);
  ArenaLock lock;
  WindowRecord* from = FindWindow(hwndFrom ? hwndFrom : HWND_DESKTOP);
  WindowRecord* to = FindWindow(hwndTo ? hwndTo : HWND_DESKTOP);
  if (!from || !to) return Fail(PMERR_INVALID_HWND, FALSE);
  // Both origins are read under the same lock, so they belong to the same state of the tree.
  POINTL a = DesktopOrigin(*from), b = DesktopOrigin(*to);
  for (LONG i = 0; i < cwpt; ++i) {
    // Goes by way of the desktop: from a window at (100, 50) to one at (30, 20), the point (5, 5)
    // becomes (75, 35).
    prgptl[i].x += a.x - b.x;
    prgptl[i].y += a.y - b.y;
  }
  return TRUE;
}

BOOL WinQueryWindowProcess(HWND hwnd, PPID ppid, PTID ptid) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  // Either pointer may be null when the caller wants only the other value.
  if (ppid) *ppid = PID(w->thread.pid);
  if (ptid) *ptid = TID(w->thread.ordinal);
  return TRUE;
}

}  // extern "C"
