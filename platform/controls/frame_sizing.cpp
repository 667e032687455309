// Moving and sizing a frame with the mouse and the keyboard: which edges the sizing border has
// under the pointer and the pointer that shows them, WM_QUERYTRACKINFO's limits, and
// WM_TRACKFRAME, which tracks the frame's outline and moves or sizes the frame to it.
#include <algorithm>

#include "controls/frame.h"
#include "controls/minmax.h"

namespace pm::controls {
namespace {

LONG Sys(LONG id) {
  return WinQuerySysValue(HWND_DESKTOP, id);
}

// Arrow keys move an outline by this much.
constexpr LONG kKeyboardStep = 8;
constexpr LONG kMaxTrackSize = 0x7FFF;

// The smallest frame that still shows its border, its title row and its action bar.
POINTL MinimumSize(HWND frame) {
  SIZEL b = FrameBorder(frame);
  ULONG present = PresentControls(frame);
  LONG cx = 2 * b.cx, cy = 2 * b.cy;
  if (present & (kControlSysMenu | kControlTitleBar | kControlMinMax)) {
    cy += Sys(SV_CYTITLEBAR);
    if (present & kControlSysMenu) cx += Sys(SV_CYTITLEBAR);
    if (present & kControlMinMax) cx += MinMaxButtonCount(frame) * Sys(SV_CXMINMAXBUTTON);
    // Room for a glimpse of the title.
    if (present & kControlTitleBar) cx += Sys(SV_CXMINMAXBUTTON);
  }
  if (present & kControlMenu) cy += Sys(SV_CYMENU);
  return POINTL{std::max<LONG>(cx, 1), std::max<LONG>(cy, 1)};
}

}  // namespace

ULONG SizingEdgesAt(HWND frame, POINTL ptl) {
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  if (!(style & FS_SIZEBORDER) || (style & (WS_MINIMIZED | WS_MAXIMIZED))) return 0;
  RECTL r;
  if (!WinQueryWindowRect(frame, &r)) return 0;
  SIZEL b = FrameBorder(frame);
  LONG cx = r.xRight, cy = r.yTop;
  bool left = ptl.x < b.cx, right = ptl.x >= cx - b.cx;
  bool bottom = ptl.y < b.cy, top = ptl.y >= cy - b.cy;
  if (!(left || right || bottom || top) || ptl.x < 0 || ptl.y < 0 || ptl.x >= cx || ptl.y >= cy)
    return 0;
  // Near a corner the border sizes both edges that meet there.
  LONG corner = Sys(SV_CYTITLEBAR) + std::max(b.cx, b.cy);
  ULONG edges = 0;
  bool horizontal = bottom || top, vertical = left || right;
  if (left || (horizontal && ptl.x < corner)) edges |= TF_LEFT;
  if (right || (horizontal && ptl.x >= cx - corner)) edges |= TF_RIGHT;
  if (bottom || (vertical && ptl.y < corner)) edges |= TF_BOTTOM;
  if (top || (vertical && ptl.y >= cy - corner)) edges |= TF_TOP;
  return edges;
}

bool SetSizingPointer(ULONG edges) {
  LONG id;
  switch (edges & TF_MOVE) {
    case TF_LEFT | TF_TOP:
    case TF_RIGHT | TF_BOTTOM:
      id = SPTR_SIZENWSE;
      break;
    case TF_RIGHT | TF_TOP:
    case TF_LEFT | TF_BOTTOM:
      id = SPTR_SIZENESW;
      break;
    case TF_LEFT:
    case TF_RIGHT:
      id = SPTR_SIZEWE;
      break;
    case TF_TOP:
    case TF_BOTTOM:
      id = SPTR_SIZENS;
      break;
    case TF_MOVE:
      id = SPTR_MOVE;
      break;
    default:
      return false;
  }
  return WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, id, FALSE));
}

MRESULT QueryTrackInfo(HWND frame, ULONG flags, TRACKINFO* ti) {
  if (!ti) return MRFROMLONG(FALSE);
  SWP swp;
  if (!WinQueryWindowPos(frame, &swp)) return MRFROMLONG(FALSE);
  RECTL parent{0, 0, 0, 0};
  WinQueryWindowRect(WinQueryWindow(frame, QW_PARENT), &parent);
  *ti = TRACKINFO{};
  ti->cxBorder = Sys(SV_CXSIZEBORDER);
  ti->cyBorder = Sys(SV_CYSIZEBORDER);
  ti->cxGrid = ti->cyGrid = 1;
  ti->cxKeyboard = ti->cyKeyboard = kKeyboardStep;
  ti->rclTrack = RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  ti->rclBoundary = parent;
  ti->ptlMinTrackSize = (swp.fl & SWP_MINIMIZE) ? POINTL{swp.cx, swp.cy} : MinimumSize(frame);
  ti->ptlMaxTrackSize = POINTL{kMaxTrackSize, kMaxTrackSize};
  ti->fs = flags;
  return MRFROMLONG(TRUE);
}

MRESULT TrackFrame(HWND frame, ULONG flags) {
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  // A maximized frame stays where it is; an icon can only be moved.
  if (style & WS_MAXIMIZED) return MRFROMLONG(FALSE);
  if ((style & WS_MINIMIZED) && (flags & TF_MOVE) != TF_MOVE) return MRFROMLONG(FALSE);
  if (FrameState(frame) & kStateInTrack) return MRFROMLONG(FALSE);
  TRACKINFO ti{};
  if (!WinSendMsg(frame, WM_QUERYTRACKINFO, MPFROMSHORT(USHORT(flags)), &ti))
    return MRFROMLONG(FALSE);
  RECTL before = ti.rclTrack;
  SetFrameState(frame, kStateInTrack, true);
  BOOL done = TrackRect(frame, WinQueryWindow(frame, QW_PARENT), &ti);
  SetFrameState(frame, kStateInTrack, false);
  if (!done || !WinIsWindow(0, frame)) return MRFROMLONG(FALSE);
  const RECTL& r = ti.rclTrack;
  ULONG fl = 0;
  if (r.xLeft != before.xLeft || r.yBottom != before.yBottom) fl |= SWP_MOVE;
  if (r.xRight - r.xLeft != before.xRight - before.xLeft ||
      r.yTop - r.yBottom != before.yTop - before.yBottom)
    fl |= SWP_SIZE;
  if (fl)
    WinSetWindowPos(frame, NULLHANDLE, r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom,
                    fl);
  return MRFROMLONG(TRUE);
}

}  // namespace pm::controls
