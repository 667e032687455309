// Visibility and enabling of windows: WinShowWindow, WinIsWindowVisible, WinIsWindowShowing,
// WinEnableWindow and WinIsWindowEnabled.
#include <algorithm>
#include <vector>

#include "kernel/lock.h"
#include "win/core.h"
#include "win/tree.h"

using namespace pm;
using namespace pm::win;

namespace {

// Pieces of a region, in desktop coordinates. Enough to tell whether anything of a window is
// left once the windows in front of it are taken away; drawing uses the graphics engine's regions.
using Rects = std::vector<RECTL>;
constexpr size_t kMaxPieces = 512;

void Subtract(Rects& pieces, const RECTL& cut) {
  Rects out;
  for (const RECTL& r : pieces) {
    if (cut.xLeft >= r.xRight || cut.xRight <= r.xLeft || cut.yBottom >= r.yTop ||
        cut.yTop <= r.yBottom) {
      out.push_back(r);
      continue;
    }
    if (r.yTop > cut.yTop) out.push_back({r.xLeft, cut.yTop, r.xRight, r.yTop});
    if (r.yBottom < cut.yBottom) out.push_back({r.xLeft, r.yBottom, r.xRight, cut.yBottom});
    LONG bottom = std::max(r.yBottom, cut.yBottom), top = std::min(r.yTop, cut.yTop);
    if (r.xLeft < cut.xLeft) out.push_back({r.xLeft, bottom, cut.xLeft, top});
    if (r.xRight > cut.xRight) out.push_back({cut.xRight, bottom, r.xRight, top});
  }
  pieces.swap(out);
}

void Clip(Rects& pieces, const RECTL& bounds) {
  Rects out;
  for (const RECTL& r : pieces) {
    RECTL c{std::max(r.xLeft, bounds.xLeft), std::max(r.yBottom, bounds.yBottom),
            std::min(r.xRight, bounds.xRight), std::min(r.yTop, bounds.yTop)};
    if (c.xLeft < c.xRight && c.yBottom < c.yTop) out.push_back(c);
  }
  pieces.swap(out);
}

RECTL DesktopRect(const WindowRecord& w) {
  POINTL o = DesktopOrigin(w);
  return RECTL{o.x, o.y, o.x + w.cx, o.y + w.cy};
}

// True when some pel of the window is on the screen: inside every ancestor and not under a
// visible sibling in front of it or of one of its ancestors. Lock held.
bool AnyPartShowing(const WindowRecord& w) {
  PM_ASSERT_LOCKED();
  if (!Showing(w) || w.cx <= 0 || w.cy <= 0) return false;
  auto& windows = Root().windows;
  Rects pieces{DesktopRect(w)};
  const WindowRecord* at = &w;
  for (int depth = 0; depth < 1000 && at && !(at->flags & kWindowDesktop); ++depth) {
    for (const WindowRecord* s = windows.Find(at->prev); s; s = windows.Find(s->prev)) {
      if (s->style & WS_VISIBLE) Subtract(pieces, DesktopRect(*s));
      // A region this fragmented is taken as showing rather than followed further.
      if (pieces.empty() || pieces.size() > kMaxPieces) return !pieces.empty();
    }
    at = windows.Find(at->parent);
    if (at) Clip(pieces, DesktopRect(*at));
    if (pieces.empty()) return false;
  }
  return !pieces.empty();
}

}  // namespace

extern "C" {

BOOL WinShowWindow(HWND hwnd, BOOL fShow) {
  return WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, 0, 0, fShow ? SWP_SHOW : SWP_HIDE);
}

BOOL WinIsWindowVisible(HWND hwnd) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  return VisibleChain(*w);
}

BOOL WinIsWindowShowing(HWND hwnd) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  return AnyPartShowing(*w);
}

BOOL WinEnableWindow(HWND hwnd, BOOL fEnable) {
  if (!Ready()) return FALSE;
  bool changed;
  {
    ArenaLock lock;
    WindowRecord* w = FindWindow(hwnd);
    if (!w || (w->flags & (kWindowDesktop | kWindowObject))) return Fail(PMERR_INVALID_HWND, FALSE);
    bool enabled = !(w->style & WS_DISABLED);
    changed = enabled != bool(fEnable);
    if (fEnable)
      w->style &= ~ULONG(WS_DISABLED);
    else
      w->style |= WS_DISABLED;
    hwnd = w->self;
  }
  if (changed) SendMessage(hwnd, WM_ENABLE, MPFROMLONG(fEnable ? TRUE : FALSE), nullptr);
  return TRUE;
}

BOOL WinIsWindowEnabled(HWND hwnd) {
  if (!Ready()) return FALSE;
  ArenaLock lock;
  WindowRecord* w = FindWindow(hwnd);
  if (!w) return Fail(PMERR_INVALID_HWND, FALSE);
  return !(w->style & WS_DISABLED);
}

}  // extern "C"
