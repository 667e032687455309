// The min/max buttons: a title-button menu (#4) of owner-drawn items whose commands are system
// commands, so that a click reaches the frame as WM_SYSCOMMAND; the frame draws them.
#include "controls/minmax.h"

#include <algorithm>

#include "controls/control_base.h"
#include "controls/frame.h"

namespace pm::controls {
namespace {

bool InsertButton(HWND menu, USHORT id) {
  MENUITEM mi{};
  mi.iPosition = MIT_END;
  mi.afStyle = MIS_OWNERDRAW | MIS_SYSCOMMAND;
  mi.id = id;
  return SHORT(SHORT1FROMMR(WinSendMsg(menu, MM_INSERTITEM, &mi, nullptr))) != MIT_ERROR;
}

void Box(HPS hps, LONG left, LONG bottom, LONG right, LONG top, LONG color, bool fill) {
  POINTL from{left, bottom}, to{right - 1, top - 1};
  GpiSetColor(hps, color);
  GpiMove(hps, &from);
  GpiBox(hps, fill ? DRO_OUTLINEFILL : DRO_OUTLINE, &to, 0, 0);
}

// The glyphs: a small square low down to minimize, a bar at the bottom to hide, a large
// square to maximize, and a large square behind a small one to restore.
void DrawGlyph(HPS hps, const RECTL& r, USHORT command) {
  LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
  LONG cx = r.xLeft + w / 2, cy = r.yBottom + h / 2;
  LONG s = std::max<LONG>(2, std::min(w, h) / 5);
  switch (command) {
    case SC_MINIMIZE:
      Box(hps, cx - s / 2 - 1, r.yBottom + h / 4, cx + s / 2 + 1, r.yBottom + h / 4 + s + 1,
          SYSCLR_BUTTONDARK, true);
      break;
    case SC_HIDE:
      Box(hps, cx - 2 * s, r.yBottom + h / 4, cx + 2 * s, r.yBottom + h / 4 + 2, SYSCLR_BUTTONDARK,
          true);
      break;
    case SC_MAXIMIZE:
      Box(hps, cx - 2 * s, cy - 2 * s, cx + 2 * s, cy + 2 * s, SYSCLR_BUTTONDARK, false);
      Box(hps, cx - 2 * s, cy + 2 * s - 2, cx + 2 * s, cy + 2 * s, SYSCLR_BUTTONDARK, true);
      break;
    case SC_RESTORE:
      Box(hps, cx - s, cy - s / 2, cx + 2 * s, cy + 2 * s, SYSCLR_BUTTONDARK, false);
      Box(hps, cx - 2 * s, cy - 2 * s, cx + s, cy + s / 2, SYSCLR_BUTTONMIDDLE, true);
      Box(hps, cx - 2 * s, cy - 2 * s, cx + s, cy + s / 2, SYSCLR_BUTTONDARK, false);
      break;
    default:
      break;
  }
}

}  // namespace

void DrawTitleButtonFace(HPS hps, const RECTL& r, bool pressed) {
  WinFillRect(hps, const_cast<RECTL*>(&r), SYSCLR_BUTTONMIDDLE);
  DrawBevel(hps, r, !pressed);
  RECTL inner{r.xLeft + 1, r.yBottom + 1, r.xRight - 1, r.yTop - 1};
  if (inner.xLeft < inner.xRight && inner.yBottom < inner.yTop) DrawBevel(hps, inner, !pressed);
}

HWND CreateMinMax(HWND frame, ULONG fcf) {
  HWND menu = WinCreateWindow(frame, WC_MENU, "", MS_TITLEBUTTON | WS_VISIBLE, 0, 0, 0, 0, frame,
                              HWND_TOP, FID_MINMAX, nullptr, nullptr);
  if (!menu) return 0;
  bool ok = true;
  if (fcf & FCF_HIDEBUTTON)
    ok &= InsertButton(menu, SC_HIDE);
  else if (fcf & FCF_MINBUTTON)
    ok &= InsertButton(menu, SC_MINIMIZE);
  if (fcf & FCF_MAXBUTTON) ok &= InsertButton(menu, SC_MAXIMIZE);
  if (!ok) {
    WinDestroyWindow(menu);
    return 0;
  }
  return menu;
}

LONG MinMaxButtonCount(HWND frame) {
  HWND menu = WinWindowFromID(frame, FID_MINMAX);
  return menu ? SHORT(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, nullptr, nullptr))) : 0;
}

void UpdateMinMax(HWND frame) {
  HWND menu = WinWindowFromID(frame, FID_MINMAX);
  if (!menu) return;
  bool maximized = WinQueryWindowULong(frame, QWL_STYLE) & WS_MAXIMIZED;
  USHORT from = maximized ? SC_MAXIMIZE : SC_RESTORE;
  USHORT to = maximized ? SC_RESTORE : SC_MAXIMIZE;
  MENUITEM mi{};
  if (!WinSendMsg(menu, MM_QUERYITEM, MPFROM2SHORT(from, FALSE), &mi)) return;
  mi.id = to;
  // MM_SETITEM names the item by the id in the record, so the old item goes and a new one
  // takes its place.
  SHORT position = SHORT(
      SHORT1FROMMR(WinSendMsg(menu, MM_ITEMPOSITIONFROMID, MPFROM2SHORT(from, FALSE), nullptr)));
  WinSendMsg(menu, MM_DELETEITEM, MPFROM2SHORT(from, FALSE), nullptr);
  mi.iPosition = position;
  WinSendMsg(menu, MM_INSERTITEM, &mi, nullptr);
}

MRESULT MeasureMinMaxButton(OWNERITEM* item) {
  LONG size = WinQuerySysValue(HWND_DESKTOP, SV_CXMINMAXBUTTON);
  item->rclItem = RECTL{0, 0, size, WinQuerySysValue(HWND_DESKTOP, SV_CYMINMAXBUTTON)};
  return MRFROM2SHORT(item->rclItem.yTop, item->rclItem.xRight);
}

MRESULT DrawMinMaxButton(OWNERITEM* item) {
  bool pressed = item->fsAttribute & MIA_HILITED;
  DrawTitleButtonFace(item->hps, item->rclItem, pressed);
  RECTL glyph = item->rclItem;
  if (pressed) {
    glyph.xLeft += 1;
    glyph.xRight += 1;
    glyph.yBottom -= 1;
    glyph.yTop -= 1;
  }
  DrawGlyph(item->hps, glyph, USHORT(item->idItem));
  // The button shows its own pressed state; the menu is not to invert it.
  item->fsAttribute &= ~ULONG(MIA_HILITED);
  item->fsAttributeOld &= ~ULONG(MIA_HILITED);
  return MRFROMLONG(TRUE);
}

}  // namespace pm::controls
