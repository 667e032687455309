// WinTrackRect: the loop in which the user moves or sizes an outline with the mouse (captured
// meanwhile) or the arrow keys, within the limits of a TRACKINFO. The outline is inverted on the
// screen, so drawing it again takes it away.
#include <algorithm>

#include "controls/frame.h"
#include "kernel/lock.h"
#include "win/core.h"

namespace pm::controls {
namespace {

bool IsMouseMessage(ULONG msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
         (msg >= WM_CHORD && msg <= WM_ENDSELECT) || msg == WM_CONTEXTMENU;
}

LONG Snap(LONG v, LONG grid) {
  if (grid <= 1) return v;
  LONG r = v % grid;
  if (r < 0) r += grid;
  return r * 2 < grid ? v - r : v - r + grid;
}

class Tracker {
 public:
  Tracker(TRACKINFO* ti, POINTL origin) : ti_(ti), origin_(origin), rect_(ti->rclTrack) {
    edges_ = ti->fs & TF_MOVE;
  }

  ULONG Edges() const { return edges_; }
  const RECTL& Rect() const { return rect_; }

  // Shows or takes away the outline.
  void Invert(HPS screen) const {
    RECTL r{rect_.xLeft + origin_.x, rect_.yBottom + origin_.y, rect_.xRight + origin_.x,
            rect_.yTop + origin_.y};
    LONG bx = std::max<LONG>(1, ti_->cxBorder), by = std::max<LONG>(1, ti_->cyBorder);
    WinDrawBorder(screen, &r, bx, by, 0, 0, DB_DESTINVERT);
  }

  // Where the pointer goes for keyboard tracking: the middle of what moves.
  POINTL PointerSpot() const {
    POINTL p{(rect_.xLeft + rect_.xRight) / 2, (rect_.yBottom + rect_.yTop) / 2};
    if (edges_ != TF_MOVE) {
      if (edges_ & TF_LEFT) p.x = rect_.xLeft;
      if (edges_ & TF_RIGHT) p.x = rect_.xRight - 1;
      if (edges_ & TF_BOTTOM) p.y = rect_.yBottom;
      if (edges_ & TF_TOP) p.y = rect_.yTop - 1;
    }
    return POINTL{p.x + origin_.x, p.y + origin_.y};
  }

  // The first arrow of keyboard sizing picks the edge that the arrows move from then on.
  bool PickEdge(USHORT vkey) {
    ULONG pick = vkey == VK_LEFT    ? TF_LEFT
                 : vkey == VK_RIGHT ? TF_RIGHT
                 : vkey == VK_UP    ? TF_TOP
                 : vkey == VK_DOWN  ? TF_BOTTOM
                                    : 0;
    bool horizontal = pick & (TF_LEFT | TF_RIGHT);
    if (!pick || (horizontal && (edges_ & (TF_LEFT | TF_RIGHT))) ||
        (!horizontal && (edges_ & (TF_TOP | TF_BOTTOM))))
      return false;
    edges_ |= pick;
    wanted_ = rect_;
    return true;
  }

  // Moves what is tracked by (dx, dy), within the limits; true when the outline changed.
  bool MoveBy(LONG dx, LONG dy) {
    RECTL r = wanted_;
    if (edges_ & TF_LEFT) r.xLeft += dx;
    if (edges_ & TF_RIGHT) r.xRight += dx;
    if (edges_ & TF_BOTTOM) r.yBottom += dy;
    if (edges_ & TF_TOP) r.yTop += dy;
    wanted_ = r;
    RECTL limited = Limit(r);
    if (limited.xLeft == rect_.xLeft && limited.xRight == rect_.xRight &&
        limited.yBottom == rect_.yBottom && limited.yTop == rect_.yTop)
      return false;
    rect_ = limited;
    return true;
  }

  void Start() { wanted_ = rect_; }

 private:
  RECTL Limit(RECTL r) const {
    const ULONG fs = ti_->fs;
    bool moving = edges_ == TF_MOVE;
    if (fs & TF_GRID) {
      if (moving) {
        LONG x = Snap(r.xLeft, ti_->cxGrid), y = Snap(r.yBottom, ti_->cyGrid);
        r = RECTL{x, y, x + (r.xRight - r.xLeft), y + (r.yTop - r.yBottom)};
      } else {
        if (edges_ & TF_LEFT) r.xLeft = Snap(r.xLeft, ti_->cxGrid);
        if (edges_ & TF_RIGHT) r.xRight = Snap(r.xRight, ti_->cxGrid);
        if (edges_ & TF_BOTTOM) r.yBottom = Snap(r.yBottom, ti_->cyGrid);
        if (edges_ & TF_TOP) r.yTop = Snap(r.yTop, ti_->cyGrid);
      }
    }
    if (!moving) {
      LONG minX = ti_->ptlMinTrackSize.x, maxX = std::max(minX, ti_->ptlMaxTrackSize.x);
      LONG minY = ti_->ptlMinTrackSize.y, maxY = std::max(minY, ti_->ptlMaxTrackSize.y);
      LONG cx = std::clamp(r.xRight - r.xLeft, minX, maxX);
      LONG cy = std::clamp(r.yTop - r.yBottom, minY, maxY);
      if (edges_ & TF_LEFT)
        r.xLeft = r.xRight - cx;
      else
        r.xRight = r.xLeft + cx;
      if (edges_ & TF_BOTTOM)
        r.yBottom = r.yTop - cy;
      else
        r.yTop = r.yBottom + cy;
    }
    const RECTL& b = ti_->rclBoundary;
    if (fs & TF_ALLINBOUNDARY) {
      if (moving) {
        LONG dx = std::max<LONG>(b.xLeft - r.xLeft, 0) + std::min<LONG>(b.xRight - r.xRight, 0);
        LONG dy = std::max<LONG>(b.yBottom - r.yBottom, 0) + std::min<LONG>(b.yTop - r.yTop, 0);
        r = RECTL{r.xLeft + dx, r.yBottom + dy, r.xRight + dx, r.yTop + dy};
      } else {
        r.xLeft = std::max(r.xLeft, b.xLeft);
        r.xRight = std::min(r.xRight, b.xRight);
        r.yBottom = std::max(r.yBottom, b.yBottom);
        r.yTop = std::min(r.yTop, b.yTop);
      }
    } else if ((fs & TF_PARTINBOUNDARY) && moving) {
      // Some of the rectangle stays inside the boundary.
      LONG cx = r.xRight - r.xLeft, cy = r.yTop - r.yBottom;
      LONG x = std::min(std::max(r.xLeft, b.xLeft - cx + 1), b.xRight - 1);
      LONG y = std::min(std::max(r.yBottom, b.yBottom - cy + 1), b.yTop - 1);
      r = RECTL{x, y, x + cx, y + cy};
    }
    return r;
  }

  TRACKINFO* ti_;
  POINTL origin_;  // of the rectangle's coordinates, on the desktop
  RECTL rect_;     // the outline as shown
  RECTL wanted_;   // where the pointer or the keys would put it without the limits
  ULONG edges_;
};

}  // namespace

BOOL TrackRect(HWND capture, HWND hwnd, TRACKINFO* ti) {
  HAB hab = WinQueryAnchorBlock(capture);
  POINTL origin{0, 0};
  if (!WinMapWindowPoints(hwnd, HWND_DESKTOP, &origin, 1)) return FALSE;
  Tracker t(ti, origin);
  // Tracking that a press began ends when the button goes up; otherwise keys or a click end it.
  bool byButton = WinGetKeyState(HWND_DESKTOP, VK_BUTTON1) & 0x8000;
  bool warp = ti->fs & TF_SETPOINTERPOS;
  POINTL last;
  WinQueryPointerPos(HWND_DESKTOP, &last);
  auto movePointer = [&] {
    if (!warp || !t.Edges()) return;
    last = t.PointerSpot();
    WinSetPointerPos(HWND_DESKTOP, last.x, last.y);
  };
  t.Start();
  movePointer();
  WinSetCapture(HWND_DESKTOP, capture);
  HPS screen = WinGetScreenPS(HWND_DESKTOP);
  t.Invert(screen);
  SetSizingPointer(t.Edges());
  enum class End { kNone, kAccepted, kCancelled } end = End::kNone;
  QMSG q;
  while (end == End::kNone) {
    if (!WinGetMsg(hab, &q, NULLHANDLE, 0, 0)) {
      // The application is ending: tracking gives way and its loop sees WM_QUIT again.
      WinPostMsg(NULLHANDLE, WM_QUIT, q.mp1, q.mp2);
      end = End::kCancelled;
      break;
    }
    if (q.msg == WM_MOUSEMOVE) {
      if (t.Edges()) {
        t.Invert(screen);
        t.MoveBy(q.ptl.x - last.x, q.ptl.y - last.y);
        t.Invert(screen);
        last = q.ptl;
      }
      SetSizingPointer(t.Edges());
    } else if (q.msg == WM_BUTTON1UP) {
      if (byButton) end = End::kAccepted;
    } else if (q.msg == WM_BUTTON1DOWN || q.msg == WM_BUTTON1DBLCLK) {
      if (!byButton) end = End::kAccepted;
    } else if (q.msg == WM_CHAR) {
      USHORT fs = SHORT1FROMMP(q.mp1);
      USHORT vkey = SHORT2FROMMP(q.mp2);
      if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY)) continue;
      if (vkey == VK_ESC) {
        end = End::kCancelled;
      } else if (vkey == VK_ENTER || vkey == VK_NEWLINE) {
        end = End::kAccepted;
      } else if (vkey == VK_LEFT || vkey == VK_RIGHT || vkey == VK_UP || vkey == VK_DOWN) {
        t.Invert(screen);
        if (!t.PickEdge(vkey)) {
          LONG dx = vkey == VK_LEFT ? -ti->cxKeyboard : vkey == VK_RIGHT ? ti->cxKeyboard : 0;
          LONG dy = vkey == VK_DOWN ? -ti->cyKeyboard : vkey == VK_UP ? ti->cyKeyboard : 0;
          t.MoveBy(dx, dy);
        }
        t.Invert(screen);
        movePointer();
        SetSizingPointer(t.Edges());
      }
    } else if (!IsMouseMessage(q.msg)) {
      // Painting under the outline would leave parts of it behind.
      t.Invert(screen);
      WinDispatchMsg(hab, &q);
      t.Invert(screen);
    }
    if (end == End::kNone && WinQueryCapture(HWND_DESKTOP) != capture) end = End::kCancelled;
  }
  t.Invert(screen);
  WinReleasePS(screen);
  if (WinQueryCapture(HWND_DESKTOP) == capture) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
  if (end != End::kAccepted) return FALSE;
  ti->rclTrack = t.Rect();
  return TRUE;
}

}  // namespace pm::controls

using namespace pm;
using namespace pm::controls;

extern "C" {

BOOL WinTrackRect(HWND hwnd, HPS, PTRACKINFO pti) {
  if (!pti) return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  if ((pti->fs & TF_GRID) && (pti->cxGrid <= 0 || pti->cyGrid <= 0))
    return win::Fail(PMERR_INVALID_PARAMETERS, FALSE);
  if (!WinIsWindow(0, hwnd)) return win::Fail(PMERR_INVALID_HWND, FALSE);
  // The mouse is captured to a window of the caller, so that its input comes here.
  HWND capture = 0;
  for (HWND candidate : {hwnd, WinQueryFocus(HWND_DESKTOP), WinQueryActiveWindow(HWND_DESKTOP)}) {
    ArenaLock lock;
    win::WindowRecord* w = win::FindWindow(candidate);
    if (w && !(w->flags & (win::kWindowDesktop | win::kWindowObject)) && win::OwnedByCaller(*w)) {
      capture = w->self;
      break;
    }
  }
  if (!capture) return win::Fail(PMERR_CALL_FROM_WRONG_THREAD, FALSE);
  return TrackRect(capture, hwnd, pti);
}

}  // extern "C"
