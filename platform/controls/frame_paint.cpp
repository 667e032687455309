// How a frame paints: its border in the colours of its state, its client's background when the
// client asks for it with WM_ERASEBACKGROUND (or a dialog's background), and its icon while it is
// minimized.
#include <algorithm>
#include <string>

#include "controls/control_base.h"
#include "controls/frame.h"
#include "gpi/region.h"
#include "input/pointer_image.h"
#include "kernel/lock.h"
#include "win/core.h"
#include "win/paint.h"

namespace pm::controls {
namespace {

bool IsActive(HWND frame) {
  return WinQueryWindowUShort(frame, QWS_FLAGS) & FF_ACTIVE;
}

// PM's sizing border: a band in the border colour between two dark lines, with notches that
// mark where the corners, which size two edges at once, begin.
void DrawSizingBorder(HPS hps, LONG cx, LONG cy, SIZEL b, bool active) {
  RECTL all{0, 0, cx, cy};
  WinDrawBorder(hps, &all, b.cx, b.cy, active ? SYSCLR_ACTIVEBORDER : SYSCLR_INACTIVEBORDER, 0,
                DB_PATCOPY);
  WinDrawBorder(hps, &all, 1, 1, SYSCLR_WINDOWFRAME, 0, DB_PATCOPY);
  RECTL inner{b.cx - 1, b.cy - 1, cx - b.cx + 1, cy - b.cy + 1};
  if (inner.xLeft < inner.xRight && inner.yBottom < inner.yTop)
    WinDrawBorder(hps, &inner, 1, 1, SYSCLR_WINDOWFRAME, 0, DB_PATCOPY);
  LONG corner = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) + std::max(b.cx, b.cy);
  if (cx <= 2 * corner || cy <= 2 * corner) return;
  GpiSetColor(hps, SYSCLR_WINDOWFRAME);
  auto line = [&](LONG x1, LONG y1, LONG x2, LONG y2) {
    POINTL from{x1, y1}, to{x2, y2};
    GpiMove(hps, &from);
    GpiLine(hps, &to);
  };
  for (LONG x : {corner, cx - 1 - corner}) {
    line(x, 0, x, b.cy - 1);
    line(x, cy - b.cy, x, cy - 1);
  }
  for (LONG y : {corner, cy - 1 - corner}) {
    line(0, y, b.cx - 1, y);
    line(cx - b.cx, y, cx - 1, y);
  }
}

void DrawBorder(HWND frame, HPS hps, LONG cx, LONG cy) {
  SIZEL b = FrameBorder(frame);
  if (b.cx <= 0 && b.cy <= 0) return;
  ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
  bool active = IsActive(frame);
  RECTL all{0, 0, cx, cy};
  if (style & FS_SIZEBORDER)
    DrawSizingBorder(hps, cx, cy, b, active);
  else if (style & FS_DLGBORDER)
    WinDrawBorder(hps, &all, b.cx, b.cy, active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE, 0,
                  DB_DLGBORDER);
  else
    WinDrawBorder(hps, &all, b.cx, b.cy, SYSCLR_WINDOWFRAME, 0, DB_PATCOPY);
}

// The square between the two scroll bars belongs to no control.
void DrawScrollCorner(HPS hps, const FrameLayout& l) {
  if ((l.present & (kControlVertScroll | kControlHorzScroll)) !=
      (kControlVertScroll | kControlHorzScroll))
    return;
  const RECTL& v = l.Of(kControlVertScroll);
  const RECTL& h = l.Of(kControlHorzScroll);
  RECTL corner{h.xRight, h.yBottom, v.xRight, v.yBottom};
  if (corner.xLeft < corner.xRight && corner.yBottom < corner.yTop)
    WinFillRect(hps, &corner, SYSCLR_DIALOGBACKGROUND);
}

// The client's background, or the inside of a frame without a client (a dialog). The window
// that answers WM_ERASEBACKGROUND may draw into the frame's presentation space; TRUE asks the
// frame to erase. What lies over the erased area is asked to paint again, so that a child that
// painted before its frame is not left erased.
void EraseInside(HWND frame, HPS hps, const gfx::Region& update, const FrameLayout& l) {
  gfx::Region inside = update;
  inside.Intersect(gfx::Region::FromRect(l.client));
  if (inside.Empty()) return;
  RECTL area = inside.Extents().ToRect();
  HWND client = WinWindowFromID(frame, FID_CLIENT);
  if (client && !WinIsWindowVisible(client)) client = 0;
  RECTL asked = area;
  if (WinSendMsg(client ? client : frame, WM_ERASEBACKGROUND, MPFROMLONG(hps), &asked))
    WinFillRect(hps, &area, client ? SYSCLR_WINDOW : SYSCLR_DIALOGBACKGROUND);
  if (WinQueryWindowULong(frame, QWL_STYLE) & WS_CLIPCHILDREN) return;
  HENUM e = WinBeginEnumWindows(frame);
  for (HWND child; (child = WinGetNextWindow(e));) {
    SWP swp;
    if (!WinQueryWindowPos(child, &swp) || !(swp.fl & SWP_SHOW)) continue;
    gfx::Region erased = inside;
    erased.Intersect(gfx::Region::FromRect(RECTL{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy}));
    if (erased.Empty()) continue;
    RECTL over = erased.Extents().ToRect();
    RECTL local{over.xLeft - swp.x, over.yBottom - swp.y, over.xRight - swp.x, over.yTop - swp.y};
    WinInvalidateRect(child, &local, TRUE);
  }
  WinEndEnumWindows(e);
}

// The title beside the icon, in as many lines as fit, word by word.
void DrawIconTitle(HWND frame, HPS hps, const RECTL& band) {
  std::string title = ControlText(frame);
  FONTMETRICS fm{};
  GpiQueryFontMetrics(hps, sizeof fm, &fm);
  LONG lineHeight = std::max<LONG>(1, fm.lMaxBaselineExt);
  LONG lines = std::max<LONG>(1, (band.yTop - band.yBottom) / lineHeight);
  // How many lines the title takes, so that they stand in the middle of the band.
  LONG needed = 0;
  for (size_t at = 0; at < title.size() && needed < lines; ++needed) {
    RECTL probe{band.xLeft, 0, band.xRight, lineHeight};
    LONG used = WinDrawText(hps, LONG(title.size() - at), title.c_str() + at, &probe, 0, 0,
                            DT_LEFT | DT_TOP | DT_WORDBREAK | DT_QUERYEXTENT);
    if (used <= 0) break;
    at += size_t(used);
  }
  LONG top = band.yTop - ((band.yTop - band.yBottom) - needed * lineHeight) / 2;
  for (size_t at = 0; at < title.size() && top - lineHeight >= band.yBottom; top -= lineHeight) {
    RECTL line{band.xLeft, top - lineHeight, band.xRight, top};
    LONG used = WinDrawText(hps, LONG(title.size() - at), title.c_str() + at, &line,
                            SYSCLR_ICONTEXT, SYSCLR_BACKGROUND, DT_LEFT | DT_TOP | DT_WORDBREAK);
    if (used <= 0) break;
    at += size_t(used);
  }
}

// A minimized frame is its icon on the desktop's background, and its title beside it.
void PaintIcon(HWND frame, HPS hps, LONG cx, LONG cy) {
  RECTL all{0, 0, cx, cy};
  WinFillRect(hps, &all, SYSCLR_BACKGROUND);
  HPOINTER icon = WinQueryWindowULong(frame, kQwlIcon);
  if (!icon) icon = WinQuerySysPointer(HWND_DESKTOP, SPTR_APPICON, FALSE);
  gfx::Image image;
  SIZEL size{WinQuerySysValue(HWND_DESKTOP, SV_CXICON), WinQuerySysValue(HWND_DESKTOP, SV_CYICON)};
  if (input::PointerImageOf(icon, &image)) size = SIZEL{image.width, image.height};
  LONG iconCx = std::max<LONG>(cx - kIconTitleWidth, 0);
  WinDrawPointer(hps, (iconCx - size.cx) / 2, (cy - size.cy) / 2, icon, DP_NORMAL);
  RECTL iconArea{0, 0, iconCx, cy};
  if (IsActive(frame)) WinDrawBorder(hps, &iconArea, 1, 1, SYSCLR_ACTIVETITLE, 0, DB_PATCOPY);
  DrawIconTitle(frame, hps, RECTL{iconCx + 2, 0, cx, cy});
}

}  // namespace

void PaintFrame(HWND frame) {
  // The region itself, not its bounding box: activation invalidates the four sides of the
  // border, whose box is the whole frame.
  gfx::Region update;
  {
    ArenaLock lock;
    if (win::WindowRecord* w = win::FindWindow(frame)) update = win::UpdateRegion(*w);
  }
  HPS hps = WinBeginPaint(frame, NULLHANDLE, nullptr);
  if (!hps) return;
  SWP self;
  if (WinQueryWindowPos(frame, &self)) {
    if (self.fl & SWP_MINIMIZE) {
      PaintIcon(frame, hps, self.cx, self.cy);
    } else {
      DrawBorder(frame, hps, self.cx, self.cy);
      FrameLayout l = LayOut(frame, self.cx, self.cy);
      DrawScrollCorner(hps, l);
      EraseInside(frame, hps, update, l);
    }
  }
  WinEndPaint(hps);
}

void InvalidateBorder(HWND frame) {
  RECTL r;
  if (!WinQueryWindowRect(frame, &r)) return;
  SIZEL b = FrameBorder(frame);
  if (WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED) {
    WinInvalidateRect(frame, nullptr, FALSE);
    return;
  }
  if (b.cx <= 0 && b.cy <= 0) return;
  RECTL sides[] = {{r.xLeft, r.yBottom, r.xRight, r.yBottom + b.cy},
                   {r.xLeft, r.yTop - b.cy, r.xRight, r.yTop},
                   {r.xLeft, r.yBottom, r.xLeft + b.cx, r.yTop},
                   {r.xRight - b.cx, r.yBottom, r.xRight, r.yTop}};
  for (RECTL& side : sides) WinInvalidateRect(frame, &side, FALSE);
}

}  // namespace pm::controls
