// Where a frame's controls go: the border of its style, the title bar row (system menu, title
// bar, min/max buttons), the action bar below it, the scroll bars along the right and bottom
// edges, and the client in what is left; WM_FORMATFRAME, WM_QUERYFRAMECTLCOUNT and
// WM_CALCFRAMERECT as PM has them.
#include <algorithm>
#include <vector>

#include "controls/frame.h"
#include "controls/minmax.h"
#include "win/core.h"
#include "win/marshal.h"

namespace pm::controls {
namespace {

// A subclass that adds controls of its own asks for room; more than this is a mistake.
constexpr ULONG kMaxFormatCount = 64;

LONG Sys(LONG id) {
  return WinQuerySysValue(HWND_DESKTOP, id);
}

RECTL Rect(LONG left, LONG bottom, LONG right, LONG top) {
  // A frame too small for its controls gives them no area rather than inverted rectangles.
  right = std::max(right, left);
  top = std::max(top, bottom);
  return RECTL{left, bottom, right, top};
}

size_t IndexOf(FrameControl bit) {
  for (size_t i = 0; i < std::size(kFrameControls); ++i)
    if (kFrameControls[i].bit == bit) return i;
  return 0;
}

// The height the action bar needs at a width: it answers WM_ADJUSTWINDOWPOS with the rows its
// items take, as PM's action bars do.
LONG MenuHeight(HWND frame, LONG cx) {
  HWND menu = WinWindowFromID(frame, FID_MENU);
  SWP swp{SWP_SIZE | SWP_MOVE, Sys(SV_CYMENU), std::max<LONG>(cx, 0), 0, 0, HWND_TOP, menu, 0, 0};
  if (!menu) return swp.cy;
  win::SendRecordMessage(menu, WM_ADJUSTWINDOWPOS, &swp, sizeof swp, MPFROMLONG(0));
  return std::max<LONG>(swp.cy, 0);
}

// What the controls take from each side of the inside of the border.
struct Decorations {
  LONG top = 0, bottom = 0, right = 0;
};

Decorations DecorationsOf(HWND frame, ULONG present, LONG cxInner) {
  Decorations d;
  if (present & (kControlSysMenu | kControlTitleBar | kControlMinMax)) d.top += Sys(SV_CYTITLEBAR);
  if (present & kControlMenu) d.top += MenuHeight(frame, cxInner);
  if (present & kControlHorzScroll) d.bottom += Sys(SV_CYHSCROLL);
  if (present & kControlVertScroll) d.right += Sys(SV_CXVSCROLL);
  return d;
}

}  // namespace

RECTL& FrameLayout::Of(FrameControl bit) {
  return rects[IndexOf(bit)];
}
const RECTL& FrameLayout::Of(FrameControl bit) const {
  return rects[IndexOf(bit)];
}

SIZEL FrameBorder(HWND frame) {
  if (FrameState(frame) & kStateBorderSet)
    return SIZEL{LONG(WinQueryWindowUShort(frame, kQwsBorderCx)),
                 LONG(WinQueryWindowUShort(frame, kQwsBorderCy))};
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  if (style & FS_SIZEBORDER) return SIZEL{Sys(SV_CXSIZEBORDER), Sys(SV_CYSIZEBORDER)};
  if (style & FS_DLGBORDER) return SIZEL{Sys(SV_CXDLGFRAME), Sys(SV_CYDLGFRAME)};
  if (style & FS_BORDER) return SIZEL{Sys(SV_CXBORDER), Sys(SV_CYBORDER)};
  return SIZEL{0, 0};
}

FrameLayout LayOut(HWND frame, LONG cx, LONG cy) {
  FrameLayout l;
  l.present = PresentControls(frame);
  SIZEL b = FrameBorder(frame);
  RECTL inner = Rect(b.cx, b.cy, cx - b.cx, cy - b.cy);
  LONG top = inner.yTop;
  if (l.present & (kControlSysMenu | kControlTitleBar | kControlMinMax)) {
    LONG rowBottom = std::max(top - Sys(SV_CYTITLEBAR), inner.yBottom);
    LONG left = inner.xLeft, right = inner.xRight;
    if (l.present & kControlSysMenu) {
      LONG w = std::min(Sys(SV_CYTITLEBAR), right - left);
      l.Of(kControlSysMenu) = Rect(left, rowBottom, left + w, top);
      left += w;
    }
    if (l.present & kControlMinMax) {
      LONG w = std::min(MinMaxButtonCount(frame) * Sys(SV_CXMINMAXBUTTON), right - left);
      l.Of(kControlMinMax) = Rect(right - w, rowBottom, right, top);
      right -= w;
    }
    l.Of(kControlTitleBar) = Rect(left, rowBottom, right, top);
    top = rowBottom;
  }
  if (l.present & kControlMenu) {
    LONG bottom = std::max(top - MenuHeight(frame, inner.xRight - inner.xLeft), inner.yBottom);
    l.Of(kControlMenu) = Rect(inner.xLeft, bottom, inner.xRight, top);
    top = bottom;
  }
  LONG bottom = inner.yBottom, right = inner.xRight;
  LONG cxVert = (l.present & kControlVertScroll) ? Sys(SV_CXVSCROLL) : 0;
  if (l.present & kControlHorzScroll) {
    LONG h = std::min(Sys(SV_CYHSCROLL), top - bottom);
    l.Of(kControlHorzScroll) = Rect(inner.xLeft, bottom, right - cxVert, bottom + h);
    bottom += h;
  }
  if (l.present & kControlVertScroll) {
    LONG w = std::min(cxVert, right - inner.xLeft);
    l.Of(kControlVertScroll) = Rect(right - w, bottom, right, top);
    right -= w;
  }
  l.client = Rect(inner.xLeft, bottom, right, top);
  l.Of(kControlClient) = l.client;
  return l;
}

RECTL CalcFrameRect(HWND frame, const RECTL& rect, bool rectIsFrame) {
  if (rectIsFrame) {
    FrameLayout l = LayOut(frame, rect.xRight - rect.xLeft, rect.yTop - rect.yBottom);
    return RECTL{rect.xLeft + l.client.xLeft, rect.yBottom + l.client.yBottom,
                 rect.xLeft + l.client.xRight, rect.yBottom + l.client.yTop};
  }
  SIZEL b = FrameBorder(frame);
  ULONG present = PresentControls(frame);
  LONG cxVert = (present & kControlVertScroll) ? Sys(SV_CXVSCROLL) : 0;
  Decorations d = DecorationsOf(frame, present, rect.xRight - rect.xLeft + cxVert);
  return RECTL{rect.xLeft - b.cx, rect.yBottom - b.cy - d.bottom, rect.xRight + b.cx + d.right,
               rect.yTop + b.cy + d.top};
}

MRESULT QueryFrameCtlCount(HWND frame) {
  ULONG present = PresentControls(frame);
  USHORT n = 0;
  for (const FrameControlId& fc : kFrameControls)
    if (present & fc.bit) ++n;
  return MRFROMSHORT(n);
}

MRESULT FormatFrameMessage(HWND frame, MPARAM mp1, MPARAM mp2) {
  auto* swps = static_cast<SWP*>(PVOIDFROMMP(mp1));
  auto* client = static_cast<RECTL*>(PVOIDFROMMP(mp2));
  USHORT count = SHORT1FROMMR(QueryFrameCtlCount(frame));
  if (!swps || !win::ParamPointerUsable(swps, count * sizeof(SWP))) return MRFROMSHORT(0);
  SWP self;
  if (!WinQueryWindowPos(frame, &self)) return MRFROMSHORT(0);
  FrameLayout l = LayOut(frame, self.cx, self.cy);
  USHORT n = 0;
  for (size_t i = 0; i < std::size(kFrameControls) && n < count; ++i) {
    if (!(l.present & kFrameControls[i].bit)) continue;
    const RECTL& r = l.rects[i];
    swps[n++] = SWP{SWP_SIZE | SWP_MOVE,
                    r.yTop - r.yBottom,
                    r.xRight - r.xLeft,
                    r.yBottom,
                    r.xLeft,
                    HWND_TOP,
                    WinWindowFromID(frame, kFrameControls[i].id),
                    0,
                    0};
  }
  if (client) *client = l.client;
  return MRFROMSHORT(n);
}

void FormatFrame(HWND frame) {
  ULONG count = SHORT1FROMMR(WinSendMsg(frame, WM_QUERYFRAMECTLCOUNT, nullptr, nullptr));
  count = std::min(count, kMaxFormatCount);
  if (!count) return;
  std::vector<SWP> swps(count);
  RECTL client{};
  ULONG n = SHORT1FROMMR(WinSendMsg(frame, WM_FORMATFRAME, swps.data(), &client));
  n = std::min(n, count);
  // An entry a subclass left empty or aimed at a window that is gone would stop the rest.
  std::vector<SWP> valid;
  for (ULONG i = 0; i < n; ++i)
    if (swps[i].hwnd && WinIsWindow(0, swps[i].hwnd)) valid.push_back(swps[i]);
  if (!valid.empty())
    WinSetMultWindowPos(WinQueryAnchorBlock(frame), valid.data(), ULONG(valid.size()));
}

}  // namespace pm::controls
