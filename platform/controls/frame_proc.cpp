// The frame window procedure (#1): which part of the frame each message goes to, the frame's
// text, icon and activation, and the messages of its frame controls that it passes on to its
// client.
#include <cstring>

#include "controls/control_base.h"
#include "controls/frame.h"
#include "controls/minmax.h"
#include "controls/sysmenu.h"
#include "win/core.h"
#include "win/position.h"
#include "win/text.h"

namespace pm::controls {
namespace {

constexpr uint32_t kFrameClass = 1;

// The title bar and the switch list show what the frame's text is now.
void TextChanged(HWND frame) {
  std::string text = ControlText(frame);
  if (HWND title = WinWindowFromID(frame, FID_TITLEBAR)) WinSetWindowText(title, text.c_str());
  // An icon shows the title beside it.
  if (WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED)
    WinInvalidateRect(frame, nullptr, FALSE);
  if (HSWITCH h = WinQueryWindowULong(frame, kQwlSwitch)) {
    SWCNTRL sw;
    if (WinQuerySwitchEntry(h, &sw) == 0) {
      std::memset(sw.szSwtitle, 0, sizeof sw.szSwtitle);
      std::strncpy(sw.szSwtitle, text.c_str(), MAXNAMEL + 3);
      WinChangeSwitchEntry(h, &sw);
    }
  }
}

void Activate(HWND frame, bool active) {
  WinSetWindowBits(frame, QWS_FLAGS, active ? FF_ACTIVE : 0, FF_ACTIVE);
  if (HWND title = WinWindowFromID(frame, FID_TITLEBAR))
    WinSendMsg(title, TBM_SETHILITE, MPFROMLONG(active), nullptr);
  InvalidateBorder(frame);
}

// A frame that gets the focus itself hands it to where it was last, or to its client.
void PassFocus(HWND frame) {
  HWND saved = WinQueryWindowULong(frame, QWL_HWNDFOCUSSAVE);
  HWND target = saved && WinIsChild(saved, frame) ? saved : WinWindowFromID(frame, FID_CLIENT);
  if (target && WinIsWindowVisible(target) && WinIsWindowEnabled(target))
    WinSetFocus(HWND_DESKTOP, target);
}

MRESULT SetIcon(HWND frame, HPOINTER icon) {
  HPOINTER old = WinQueryWindowULong(frame, kQwlIcon);
  if (old == icon) return MRFROMLONG(TRUE);
  // An icon the frame loaded itself is the frame's to free; one it is given stays the caller's.
  if (FrameState(frame) & kStateIconOwned) {
    WinDestroyPointer(old);
    SetFrameState(frame, kStateIconOwned, false);
  }
  WinSetWindowULong(frame, kQwlIcon, icon);
  if (WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED)
    WinInvalidateRect(frame, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

MRESULT FrameInfo(HWND frame) {
  ULONG info = FI_FRAME | FI_OWNERHIDE | FI_ACTIVATEOK;
  if (WinQueryWindowULong(frame, QWL_STYLE) & FS_NOMOVEWITHOWNER) info |= FI_NOMOVEWITHOWNER;
  return MRFROMLONG(info);
}

MRESULT OwnerItem(HWND frame, ULONG msg, MPARAM mp1, MPARAM mp2) {
  auto* item = static_cast<OWNERITEM*>(PVOIDFROMMP(mp2));
  USHORT id = SHORT1FROMMP(mp1);
  if ((id == FID_SYSMENU || id == FID_MINMAX) && item &&
      win::ParamPointerUsable(item, sizeof *item)) {
    if (id == FID_SYSMENU)
      return msg == WM_DRAWITEM ? DrawSysMenuButton(item) : MeasureSysMenuButton(item);
    return msg == WM_DRAWITEM ? DrawMinMaxButton(item) : MeasureMinMaxButton(item);
  }
  HWND client = WinWindowFromID(frame, FID_CLIENT);
  return client ? WinSendMsg(client, msg, mp1, mp2) : nullptr;
}

// The keyboard goes from the action bar's ends to the system menu and back.
HWND NextMenu(HWND frame, HWND from) {
  HWND sysMenu = WinWindowFromID(frame, FID_SYSMENU), menu = WinWindowFromID(frame, FID_MENU);
  if (from && from == menu) return sysMenu;
  if (from && from == sysMenu) return menu;
  return 0;
}

MRESULT BorderSize(HWND frame, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_QUERYBORDERSIZE) {
    auto* p = static_cast<POINTL*>(PVOIDFROMMP(mp1));
    if (!p) return MRFROMLONG(FALSE);
    SIZEL b = FrameBorder(frame);
    *p = POINTL{b.cx, b.cy};
    return MRFROMLONG(TRUE);
  }
  WinSetWindowUShort(frame, kQwsBorderCx, USHORT(SHORT1FROMMP(mp1)));
  WinSetWindowUShort(frame, kQwsBorderCy, USHORT(SHORT1FROMMP(mp2)));
  SetFrameState(frame, kStateBorderSet, true);
  FormatFrame(frame);
  WinInvalidateRect(frame, nullptr, FALSE);
  return MRFROMLONG(TRUE);
}

MRESULT CalcFrameRectMessage(HWND frame, MPARAM mp1, MPARAM mp2) {
  auto* rect = static_cast<RECTL*>(PVOIDFROMMP(mp1));
  if (!rect) return MRFROMLONG(FALSE);
  *rect = CalcFrameRect(frame, *rect, LONGFROMMP(mp2) != 0);
  return MRFROMLONG(TRUE);
}

MRESULT PosChanged(HWND frame, MPARAM mp1) {
  MRESULT result = win::DefaultWindowPosChanged(frame, mp1);
  auto* pair = static_cast<SWP*>(PVOIDFROMMP(mp1));
  if (pair) FramePosChanged(frame, SWP(pair[0]), SWP(pair[1]));
  return result;
}

MRESULT Mouse(HWND frame, ULONG msg, MPARAM mp1, MPARAM mp2) {
  POINTL ptl{SHORT(SHORT1FROMMP(mp1)), SHORT(SHORT2FROMMP(mp1))};
  bool minimized = WinQueryWindowULong(frame, QWL_STYLE) & WS_MINIMIZED;
  ULONG edges = SizingEdgesAt(frame, ptl);
  switch (msg) {
    case WM_MOUSEMOVE:
      if (edges && SetSizingPointer(edges)) return MRFROMLONG(TRUE);
      break;
    case WM_BUTTON1DOWN:
      if (minimized) return TrackFrame(frame, TF_MOVE);
      if (edges) return TrackFrame(frame, edges);
      break;
    case WM_BUTTON1DBLCLK:
      if (minimized) {
        WinSendMsg(frame, WM_SYSCOMMAND, MPFROMSHORT(SC_RESTORE), MPFROM2SHORT(CMDSRC_OTHER, TRUE));
        return MRFROMLONG(TRUE);
      }
      break;
    default:
      break;
  }
  return WinDefWindowProc(frame, msg, mp1, mp2);
}

MRESULT EXPENTRY FrameProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CREATE:
      return CreateFrame(hwnd, static_cast<const FRAMECDATA*>(PVOIDFROMMP(mp1)),
                         static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2)));
    case WM_DESTROY:
      DestroyFrame(hwnd);
      return nullptr;

    case WM_SETWINDOWPARAMS: {
      auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
      MRESULT done = win::DefaultWindowParams(hwnd, msg, wp);
      if (done && (wp->fsStatus & WPM_TEXT)) TextChanged(hwnd);
      return done;
    }
    case WM_QUERYWINDOWPARAMS:
      return win::DefaultWindowParams(hwnd, msg, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));

    case WM_ADJUSTWINDOWPOS:
      return AdjustFramePos(hwnd, static_cast<SWP*>(PVOIDFROMMP(mp1)));
    case WM_WINDOWPOSCHANGED:
      return PosChanged(hwnd, mp1);
    case WM_MINMAXFRAME:
      return MRFROMLONG(FALSE);
    case WM_OWNERPOSCHANGE:
      return OwnerPosChange(hwnd, static_cast<const SWP*>(PVOIDFROMMP(mp1)),
                            static_cast<const SWP*>(PVOIDFROMMP(mp2)));

    case WM_FORMATFRAME:
      return FormatFrameMessage(hwnd, mp1, mp2);
    case WM_QUERYFRAMECTLCOUNT:
      return QueryFrameCtlCount(hwnd);
    case WM_UPDATEFRAME:
      UpdateSysMenu(hwnd);
      FormatFrame(hwnd);
      WinInvalidateRect(hwnd, nullptr, FALSE);
      return MRFROMLONG(TRUE);
    case WM_CALCFRAMERECT:
      return CalcFrameRectMessage(hwnd, mp1, mp2);
    case WM_SETBORDERSIZE:
    case WM_QUERYBORDERSIZE:
      return BorderSize(hwnd, msg, mp1, mp2);

    case WM_PAINT:
      PaintFrame(hwnd);
      return nullptr;
    // Sent to the frame itself when it has no client: a dialog's background is erased.
    case WM_ERASEBACKGROUND:
      return MRFROMLONG(TRUE);
    case WM_PRESPARAMCHANGED:
      WinInvalidateRect(hwnd, nullptr, TRUE);
      return nullptr;

    case WM_ACTIVATE:
      Activate(hwnd, SHORT1FROMMP(mp1));
      return nullptr;
    case WM_SETFOCUS:
      if (SHORT1FROMMP(mp2)) PassFocus(hwnd);
      return nullptr;

    case WM_SETICON:
      return SetIcon(hwnd, HPOINTER(LONGFROMMP(mp1)));
    case WM_QUERYICON:
      return MRFROMLONG(WinQueryWindowULong(hwnd, kQwlIcon));
    case WM_QUERYFRAMEINFO:
      return FrameInfo(hwnd);
    // There are no accelerator tables; the frame keeps none.
    case WM_SETACCELTABLE:
      return MRFROMLONG(TRUE);
    case WM_QUERYACCELTABLE:
      return nullptr;

    case WM_TRACKFRAME:
      return TrackFrame(hwnd, SHORT1FROMMP(mp1));
    case WM_QUERYTRACKINFO:
      return QueryTrackInfo(hwnd, SHORT1FROMMP(mp1), static_cast<TRACKINFO*>(PVOIDFROMMP(mp2)));

    case WM_SYSCOMMAND:
      return SysCommand(hwnd, SHORT1FROMMP(mp1), SHORT1FROMMP(mp2));
    case WM_CHAR:
      // Keys that are no system keys go on to the default procedure: F1 asks for help there.
      if (FrameKey(hwnd, mp1, mp2)) return MRFROMLONG(TRUE);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);

    case WM_MOUSEMOVE:
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
      return Mouse(hwnd, msg, mp1, mp2);

    case WM_CLOSE:
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
        return WinSendMsg(client, WM_CLOSE, mp1, mp2);
      WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
      return nullptr;

    case WM_DRAWITEM:
    case WM_MEASUREITEM:
      return OwnerItem(hwnd, msg, mp1, mp2);

    case WM_NEXTMENU:
      return MRFROMLONG(NextMenu(hwnd, HWNDFROMMP(mp1)));

    // What the frame controls tell their owner is the client's business. Without a client a
    // chosen menu item goes ahead.
    case WM_COMMAND:
    case WM_CONTROL:
    case WM_HELP:
    case WM_INITMENU:
    case WM_MENUSELECT:
    case WM_MENUEND:
    case WM_VSCROLL:
    case WM_HSCROLL:
      if (HWND client = WinWindowFromID(hwnd, FID_CLIENT)) return WinSendMsg(client, msg, mp1, mp2);
      // Without a client a chosen menu item goes ahead, and help is the help manager's.
      if (msg == WM_HELP) return WinDefWindowProc(hwnd, msg, mp1, mp2);
      return MRFROMLONG(msg == WM_MENUSELECT);

    default:
      // The help manager's notifications to the application are the client's, as PM's frame
      // passes them on.
      if (msg >= HM_ERROR && msg <= HM_INFORM)
        if (HWND client = WinWindowFromID(hwnd, FID_CLIENT))
          return WinSendMsg(client, msg, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

struct Registration {
  Registration() { RegisterControlClass(kFrameClass, FrameProc, CS_FRAME, kFrameWindowWords); }
} gRegistration;

}  // namespace
}  // namespace pm::controls
