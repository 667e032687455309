// What the tab-stop list box draws: its items, measured and drawn for the inner list, and its
// heading, and the layout that puts the heading over the list.
#include <vimb/vimbcore.h>
#include <vimb/vimbctl.h>

#include "controls/tslb.h"

namespace vimb::tslb {
namespace {

void ItemText(HWND list, SHORT index, CHAR (&text)[kTextSize]) {
  text[0] = 0;
  WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(index, kTextSize), MPFROMP(text));
  text[kTextSize - 1] = 0;
}

void PaintHeading(HWND hwnd, Instance* in) {
  RECTL update{};
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
  if (!hps) {
    ReportError("StaticProcCallback", 1, 0);
    return;
  }
  if (!GpiErase(hps)) ReportError("StaticProcCallback", 2, 0);
  POINTL corner{update.xLeft, update.yBottom};
  if (!GpiMove(hps, &corner)) ReportError("StaticProcCallback", 3, 0);
  if (!GpiSetColor(hps, SYSCLR_WINDOWSTATICTEXT)) ReportError("StaticProcCallback", 4, 0);
  if (!GpiSetBackColor(hps, SYSCLR_DIALOGBACKGROUND)) ReportError("StaticProcCallback", 5, 0);
  // The whole update area takes the dialog's background, so that what no column covers (and all of
  // it while the control does not draw) matches the dialog around it.
  GpiSetColor(hps, SYSCLR_DIALOGBACKGROUND);
  corner = {update.xRight - 1, update.yTop - 1};
  GpiBox(hps, DRO_FILL, &corner, 0, 0);
  GpiSetColor(hps, SYSCLR_WINDOWSTATICTEXT);
  if (in->drawing) {
    // The columns are laid out over the whole strip, whatever part of it is repainted, and start
    // where the items start, so that they follow sideways scrolling.
    RECTL strip{};
    WinQueryWindowRect(hwnd, &strip);
    strip.xLeft = in->lastItemLeft - in->borderMargin;
    StrTextDraw(hps, in->headingText, in->columnLimit, in->tabStops, strip);
  }
  if (!WinEndPaint(hps)) ReportError("StaticProcCallback", 6, 0);
}

}  // namespace

void Layout(Instance* in, LONG x, LONG y, LONG cx, LONG cy, ULONG fl) {
  fl |= SWP_SHOW;
  LONG hh = 0;
  if (in->headingText[0] && in->hwndHeading) {
    SWP now{};
    if (!WinQueryWindowPos(in->hwndHeading, &now)) ReportError("TSLBSetHdgText", 1, 0);
    hh = now.cy;
    if (!WinSetWindowPos(in->hwndHeading, HWND_TOP, x, y + cy - hh, cx, hh, fl))
      ReportError("TSLBSetHdgText", 2, 0);
    if (!WinShowWindow(in->hwndHeading, TRUE)) ReportError("TSLBSetHdgText", 3, 0);
    if (!WinInvalidateRect(in->hwndHeading, nullptr, FALSE)) ReportError("TSLBSetHdgText", 4, 0);
  } else if (in->hwndHeading) {
    // A heading without text would cover the top of the list.
    WinShowWindow(in->hwndHeading, FALSE);
  }
  if (in->hwndList && !WinSetWindowPos(in->hwndList, HWND_TOP, x, y, cx, cy - hh, fl))
    ReportError("TSLBSetHdgText", 5, 0);
}

BOOL DrawItem(Instance* in, OWNERITEM* item) {
  if (item->fsState != item->fsStateOld) {
    // Only the highlight changes: the list box inverts the item itself.
    item->fsState = !item->fsState;
    item->fsStateOld = !item->fsStateOld;
    return TRUE;
  }
  CHAR text[kTextSize];
  ItemText(in->hwndList, SHORT(item->idItem), text);
  if (item->rclItem.xLeft != in->lastItemLeft) {
    in->lastItemLeft = item->rclItem.xLeft;
    if (!WinInvalidateRect(in->hwndHeading, nullptr, FALSE)) ReportError("TSLBDrawItem", 1, 0);
  }
  StrTextDraw(item->hps, text, in->columnLimit, in->tabStops, item->rclItem);
  return TRUE;
}

ULONG MeasureItem(Instance* in, SHORT index) {
  HPS hps = WinGetPS(in->hwndList);
  if (!hps) {
    ReportError("TSLBMeasureItem", 1, 0);
    return 0;
  }
  CHAR text[kTextSize];
  ItemText(in->hwndList, index, text);
  ULONG extent = StrTextDrawQuery(hps, text, in->columnLimit, in->tabStops);
  if (!WinReleasePS(hps)) ReportError("TSLBMeasureItem", 2, 0);
  return extent;
}

MRESULT EXPENTRY StaticProcCallback(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Instance* in = InstanceOfHeading(hwnd);
  switch (msg) {
    case WM_PAINT: {
      RECTL update{};
      WinQueryUpdateRect(hwnd, &update);
      if (!in || !in->headingText[0] || EmptyRect(update)) break;
      PaintHeading(hwnd, in);
      return nullptr;
    }
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(TRUE);
    case WM_BUTTON1DBLCLK:
    case WM_BUTTON2DBLCLK:
      if (in) LBSelectAll(in->hwndList, msg == WM_BUTTON1DBLCLK);
      return MRFROMLONG(TRUE);
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // namespace vimb::tslb
