// The title bar (#9): keeps the frame's title (the frame passes its text on), draws it centred in
// the title colours that TBM_SETHILITE selects, moves the frame when dragged and maximizes or
// restores it on a double click.
#include "controls/titlebar.h"

#include "controls/control_base.h"
#include "controls/frame.h"
#include "gpi/font_request.h"
#include "gpi/ps.h"
#include "win/text.h"

namespace pm::controls {
namespace {

constexpr uint32_t kTitleBarClass = 9;
constexpr LONG kQwlHilite = 4;  // the first four bytes are the application's
constexpr ULONG kTitleBarWords = 8;
// Room kept free at each end of the text.
constexpr LONG kTextMargin = 4;

// The colour a presentation parameter gives the title bar (inherited from the frame), else the
// system colour; as RGB.
LONG ColorOf(HWND hwnd, ULONG ppRgb, ULONG ppIndex, LONG sysColor) {
  LONG rgb = 0;
  if (WinQueryPresParam(hwnd, ppRgb, ppIndex, nullptr, sizeof rgb, &rgb, QPF_ID2COLORINDEX) ==
      sizeof rgb)
    return rgb;
  return WinQuerySysColor(HWND_DESKTOP, sysColor, 0);
}

void ApplyFont(HPS hps, HWND hwnd) {
  char name[64];
  if (WinQueryPresParam(hwnd, PP_FONTNAMESIZE, 0, nullptr, sizeof name, name, 0)) return;
  if (auto font = gpi::ParseFontNameSize(kDefaultControlFont)) gpi::SetDefaultFont(hps, *font);
}

void Paint(HWND hwnd) {
  HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
  if (!hps) return;
  ApplyFont(hps, hwnd);
  bool active = WinQueryWindowULong(hwnd, kQwlHilite);
  LONG back = active ? ColorOf(hwnd, PP_ACTIVECOLOR, PP_ACTIVECOLORINDEX, SYSCLR_ACTIVETITLE)
                     : ColorOf(hwnd, PP_INACTIVECOLOR, PP_INACTIVECOLORINDEX, SYSCLR_INACTIVETITLE);
  LONG fore = active ? ColorOf(hwnd, PP_ACTIVETEXTFGNDCOLOR, PP_ACTIVETEXTFGNDCOLORINDEX,
                               SYSCLR_ACTIVETITLETEXT)
                     : ColorOf(hwnd, PP_INACTIVETEXTFGNDCOLOR, PP_INACTIVETEXTFGNDCOLORINDEX,
                               SYSCLR_INACTIVETITLETEXT);
  GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
  RECTL r;
  WinQueryWindowRect(hwnd, &r);
  WinFillRect(hps, &r, back);
  std::string text = ControlText(hwnd);
  if (!text.empty()) {
    RECTL area{r.xLeft + kTextMargin, r.yBottom, r.xRight - kTextMargin, r.yTop};
    // A title wider than the bar shows its beginning rather than its middle.
    POINTL box[TXTBOX_COUNT];
    ULONG align = DT_CENTER;
    if (GpiQueryTextBox(hps, LONG(text.size()), text.c_str(), TXTBOX_COUNT, box) &&
        box[TXTBOX_TOPRIGHT].x - box[TXTBOX_TOPLEFT].x > area.xRight - area.xLeft)
      align = DT_LEFT;
    WinDrawText(hps, LONG(text.size()), text.c_str(), &area, fore, back, align | DT_VCENTER);
  }
  WinEndPaint(hps);
}

MRESULT EXPENTRY TitleBarProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_SETWINDOWPARAMS: {
      MRESULT done = win::DefaultWindowParams(hwnd, msg, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));
      if (done) WinInvalidateRect(hwnd, nullptr, FALSE);
      return done;
    }
    case WM_QUERYWINDOWPARAMS:
      return win::DefaultWindowParams(hwnd, msg, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));

    case TBM_SETHILITE: {
      ULONG hilite = LONGFROMMP(mp1) ? TRUE : FALSE;
      if (WinQueryWindowULong(hwnd, kQwlHilite) != hilite) {
        WinSetWindowULong(hwnd, kQwlHilite, hilite);
        WinInvalidateRect(hwnd, nullptr, FALSE);
      }
      return MRFROMLONG(TRUE);
    }
    case TBM_QUERYHILITE:
      return MRFROMLONG(WinQueryWindowULong(hwnd, kQwlHilite));

    case WM_PAINT:
      Paint(hwnd);
      return nullptr;

    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return nullptr;

    case WM_BUTTON1DOWN:
      if (HWND frame = FrameOf(hwnd))
        WinSendMsg(frame, WM_TRACKFRAME, MPFROMSHORT(TF_MOVE), nullptr);
      return MRFROMLONG(TRUE);

    case WM_BUTTON1DBLCLK: {
      HWND frame = FrameOf(hwnd);
      if (!frame) return MRFROMLONG(TRUE);
      ULONG style = WinQueryWindowULong(frame, QWL_STYLE);
      USHORT command = 0;
      if (style & (WS_MAXIMIZED | WS_MINIMIZED))
        command = SC_RESTORE;
      else if (CreateFlags(frame) & FCF_MAXBUTTON)
        command = SC_MAXIMIZE;
      if (command)
        WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
      return MRFROMLONG(TRUE);
    }

    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

struct Registration {
  Registration() {
    RegisterControlClass(kTitleBarClass, TitleBarProc, CS_SIZEREDRAW, kTitleBarWords);
  }
} gRegistration;

}  // namespace

HWND CreateTitleBar(HWND frame, PCSZ title) {
  return WinCreateWindow(frame, WC_TITLEBAR, title ? title : "", WS_VISIBLE, 0, 0, 0, 0, frame,
                         HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
}

}  // namespace pm::controls
