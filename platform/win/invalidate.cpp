// Invalidating, validating and querying the update regions of windows, and painting them at once.
#include <vector>

#include "gpi/region_handles.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/paint.h"

using namespace pm;
using namespace pm::win;

namespace {

// A window without WS_CLIPCHILDREN paints over its children, so they are repainted with it.
bool WithChildren(const WindowRecord& w, BOOL fIncludeChildren) {
  return fIncludeChildren || !(w.style & WS_CLIPCHILDREN);
}

// A null region stands for the whole window. The children are taken along when the caller asks for
// it or when the window does not clip them.
BOOL Invalidate(HWND hwnd, const gfx::Region* region, BOOL fIncludeChildren) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  bool children = WithChildren(*w, fIncludeChildren);
  if (region)
    InvalidateWindow(*w, *region, children);
  else
    InvalidateWindow(*w, static_cast<const RECTL*>(nullptr), children);
  return TRUE;
}

// Counterpart of Invalidate. Here fIncludeChildren is used as given: WS_CLIPCHILDREN is not
// consulted, so without the flag the children keep their own update regions.
BOOL Validate(HWND hwnd, const gfx::Region* region, BOOL fIncludeChildren) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  gfx::Region all(gfx::Box{0, 0, w->cx, w->cy});
  ValidateWindow(*w, region ? *region : all, fIncludeChildren);
  return TRUE;
}

}  // namespace

extern "C" {

BOOL WinInvalidateRect(HWND hwnd, PRECTL pwrc, BOOL fIncludeChildren) {
  if (!pwrc) return Invalidate(hwnd, nullptr, fIncludeChildren);
  gfx::Region region = gfx::Region::FromRect(*pwrc);
  return Invalidate(hwnd, &region, fIncludeChildren);
}

BOOL WinInvalidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren) {
  if (!hrgn) return Invalidate(hwnd, nullptr, fIncludeChildren);
  gfx::Region region;
  // The handle is turned into a local region before Invalidate takes the arena lock, so a bad
  // region handle is reported ahead of a bad window handle.
  if (!gpi::RegionOfHandle(hrgn, &region)) return Fail(PMERR_INV_HRGN, FALSE);
  return Invalidate(hwnd, &region, fIncludeChildren);
}

BOOL WinValidateRect(HWND hwnd, PRECTL prcl, BOOL fIncludeChildren) {
  if (!prcl) return Validate(hwnd, nullptr, fIncludeChildren);
  gfx::Region region = gfx::Region::FromRect(*prcl);
  return Validate(hwnd, &region, fIncludeChildren);
}

BOOL WinValidateRegion(HWND hwnd, HRGN hrgn, BOOL fIncludeChildren) {
  if (!hrgn) return Validate(hwnd, nullptr, fIncludeChildren);
  gfx::Region region;
  if (!gpi::RegionOfHandle(hrgn, &region)) return Fail(PMERR_INV_HRGN, FALSE);
  return Validate(hwnd, &region, fIncludeChildren);
}

BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  // UpdateBounds leaves its output alone when nothing is to be painted, so these zeros are what
  // the caller then gets, together with FALSE.
  RECTL bounds{0, 0, 0, 0};
  bool any = UpdateBounds(*w, &bounds);
  if (prcl) *prcl = bounds;
  return any;
}

LONG WinQueryUpdateRegion(HWND hwnd, HRGN hrgn) {
  if (!Ready()) return RGN_ERROR;
  gfx::Region update;
  {
    // The region is copied out under the lock, and the region handle is set only after the lock is
    // released.
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, LONG(RGN_ERROR));
    update = UpdateRegion(*w);
  }
  if (!gpi::SetRegionOfHandle(hrgn, update)) return Fail(PMERR_INV_HRGN, LONG(RGN_ERROR));
  return gpi::Complexity(update);
}

BOOL WinUpdateWindow(HWND hwnd) {
  if (!Ready()) return FALSE;
  std::vector<HWND> dirty;
  {
    // The lock covers only the walk. The messages go out after it is released, because window
    // procedures run during the sends and take the lock themselves.
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
    // The window and its descendants, each parent before its children, as they would paint.
    std::vector<HWND> pending{w->self};
    // The list grows while it is walked, so it is indexed rather than iterated. For a window W
    // with children A and B, and A1 under A, the order is W, A, B, A1.
    for (size_t i = 0; i < pending.size(); ++i) {
      WindowRecord* at = FindWindow(pending[i]);
      if (!at) continue;
      if (at->flags & kWindowNeedsPaint) dirty.push_back(at->self);
      for (HWND c = at->firstChild; c;) {
        WindowRecord* child = Root().windows.Find(c);
        if (!child) break;
        pending.push_back(c);
        c = child->next;
      }
    }
  }
  // The list was fixed during the walk: a window that first becomes dirty during these sends is
  // not painted by this call.
  for (HWND h : dirty) SendMessage(h, WM_PAINT, nullptr, nullptr);
  return TRUE;
}

}  // extern "C"
