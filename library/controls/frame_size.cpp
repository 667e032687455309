// WinSizeFrame: a frame window just wide enough for its title and its action bar, centred.
#include <vimb/vimb.h>

#include <algorithm>

namespace {

constexpr LONG kTitleMax = 255;  // 254 characters and the zero
constexpr LONG kMenuTextMax = 255;

LONG SysValue(LONG id) {
  return WinQuerySysValue(HWND_DESKTOP, id);
}

// A failed measurement gives -1, and both callers count that as 0, so it cannot narrow the frame.
LONG TextWidth(HPS hps, PCSZ text, LONG length) {
  POINTL box[TXTBOX_COUNT];
  if (!GpiQueryTextBox(hps, length, text, TXTBOX_COUNT, box)) return -1;
  return box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x;
}

LONG TitleWidth(HWND frame) {
  CHAR title[kTitleMax];
  LONG length = WinQueryWindowText(frame, sizeof title, title);
  if (length <= 0) return 0;
  HPS hps = WinGetPS(frame);
  if (!hps) {
    ReportError("WinSizeFrame", 2, 0);
    return 0;
  }
  LONG width = TextWidth(hps, title, length);
  if (width < 0) {
    ReportError("WinSizeFrame", 2, 0);
    width = 0;
  }
  if (!WinReleasePS(hps)) ReportError("WinSizeFrame", 2, 0);
  return width;
}

// The widths of the texts of the action bar's own items, added up.
LONG MenuWidth(HWND menu) {
  HPS hps = WinGetPS(menu);
  if (!hps) {
    ReportError("WinSizeFrame", 2, 0);
    return 0;
  }
  LONG width = 0;
  SHORT count = SHORT(SHORT1FROMMR(WinSendMsg(menu, MM_QUERYITEMCOUNT, MPVOID, MPVOID)));
  for (SHORT position = 0; position < count; ++position) {
    // Item texts are asked for by identifier, so each position is first turned into one.
    USHORT id =
        SHORT1FROMMR(WinSendMsg(menu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(position), MPVOID));
    CHAR text[kMenuTextMax];
    LONG length = LONG(SHORT(SHORT1FROMMR(
        WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(id, kMenuTextMax), MPFROMP(text)))));
    if (length > 0) width += std::max<LONG>(TextWidth(hps, text, length), 0);
  }
  if (!WinReleasePS(hps)) ReportError("WinSizeFrame", 2, 0);
  return width;
}

}  // namespace

// With a null pPlace the frame is moved, shown and activated, and the result is that of
// WinSetWindowPos; otherwise the window stays as it is, the place goes to *pPlace and that pointer
// is returned. sPercent is the height of the frame's centre on the screen, counted from the bottom
// as Presentation Manager does.
extern "C" ULONG_PTR WinSizeFrame(HWND hwndFrame, SHORT sPercent, SHORT cxMin, SHORT cyMin,
                                  PFRAMEPLACE pPlace) {
  LONG percent = std::clamp<LONG>(sPercent, 0, 100);
  LONG extraWidth = 2 * SysValue(SV_CXMINMAXBUTTON);
  LONG extraHeight = 0;
  LONG cxScreen = SysValue(SV_CXSCREEN), cyScreen = SysValue(SV_CYSCREEN);
  ULONG style = WinQueryWindowULong(hwndFrame, QWL_STYLE);
  HWND menu = WinWindowFromID(hwndFrame, FID_MENU);

  if (style & FS_BORDER) {
    extraWidth += 2 * SysValue(SV_CXBORDER);
    extraHeight += 2 * SysValue(SV_CYBORDER);
  }
  if (style & (FS_SIZEBORDER | FS_DLGBORDER)) {
    extraWidth += 2 * SysValue(SV_CXSIZEBORDER);
    extraHeight += 2 * SysValue(SV_CYSIZEBORDER);
  }
  bool titled = false;
  if (WinWindowFromID(hwndFrame, FID_MINMAX)) {
    extraWidth += SysValue(SV_CXMINMAXBUTTON);
    titled = true;
  }
  if (WinWindowFromID(hwndFrame, FID_SYSMENU) || WinWindowFromID(hwndFrame, FID_TITLEBAR))
    titled = true;
  if (titled) extraHeight += SysValue(SV_CYTITLEBAR);

  LONG titleWidth = TitleWidth(hwndFrame);
  LONG menuWidth = 0;
  if (menu) {
    menuWidth = MenuWidth(menu);
    extraHeight += SysValue(SV_CYMENU);
  }

  // Title and action bar lie one above the other, so the wider one decides: with 120 of extra
  // width, a title of 200 and a menu of 260, cx is 380, or cxMin if that is larger.
  LONG cx = std::max<LONG>(extraWidth + std::max(menuWidth, titleWidth), cxMin);
  // Nothing is added for a client area; the height covers borders, title bar and action bar unless
  // cyMin asks for more.
  LONG cy = std::max<LONG>(extraHeight, cyMin);
  LONG x = cxScreen * 50 / 100 - cx / 2;
  if (x + cx > cxScreen) x = cxScreen - cx;
  // On a screen 768 high with cy 100, 50 percent gives 384 - 50 = 334. At 100 percent, 718 would
  // put the top edge at 818, so the next line lowers y to 668.
  LONG y = cyScreen * percent / 100 - cy / 2;
  if (y + cy > cyScreen) y = cyScreen - cy;

  if (!pPlace) {
    return ULONG_PTR(WinSetWindowPos(hwndFrame, HWND_TOP, x, y, cx, cy,
                                     SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
  }
  *pPlace = FRAMEPLACE{x, y, cx, cy};
  return ULONG_PTR(pPlace);
}
