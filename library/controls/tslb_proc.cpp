// The tab-stop list box's window procedure: it stays invisible itself and hands what its
// application sends to its inner list, passes the list's notifications on under its own id, and
// draws the list's items in columns.
#include <vimb/vimbcore.h>
#include <vimb/vimbctl.h>

#include <cstring>

#include "controls/tslb.h"

namespace vimb::tslb {
namespace {

bool Alive(HWND hwnd) {
  return hwnd && WinIsWindow(0, hwnd);
}

MRESULT SetTabStops(Instance* in, MPARAM mp1, MPARAM mp2) {
  USHORT count = SHORT1FROMMP(mp1);
  auto* given = static_cast<const LONG*>(PVOIDFROMMP(mp2));
  PVOID stops = nullptr;
  if (count && given) {
    if (MemManager(&stops, ULONG(count) * sizeof(LONG))) {
      ReportError("TSLBWindowProc", 1, 0);
      return MRFROMLONG(0);
    }
    std::memcpy(stops, given, count * sizeof(LONG));
  } else {
    count = 0;
  }
  if (in->tabStops) {
    PVOID old = in->tabStops;
    MemManager(&old, 0);
  }
  in->tabStops = static_cast<PLONG>(stops);
  in->columnLimit = SHORT(count + 1);
  return MRFROMLONG(count + 1);
}

MRESULT SetHeadingText(Instance* in, MPARAM mp1, MPARAM mp2) {
  USHORT given = SHORT1FROMMP(mp1);
  auto* text = static_cast<PCSZ>(PVOIDFROMMP(mp2));
  size_t length = 0;
  // The length given counts the terminating zero; the text is taken up to it or its own end.
  if (text)
    while (length + 1 < given && length < kTextSize - 1 && text[length]) ++length;
  std::memcpy(in->headingText, text ? text : "", length);
  in->headingText[length] = 0;
  SWP swp{};
  WinQueryWindowPos(in->hwndSelf, &swp);
  Layout(in, swp.x, swp.y, swp.cx, swp.cy, SWP_MOVE | SWP_SIZE);
  return MRFROMLONG(LONG(length));
}

void PassToParts(Instance* in, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (Alive(in->hwndList)) WinSendMsg(in->hwndList, msg, mp1, mp2);
  if (Alive(in->hwndHeading)) WinSendMsg(in->hwndHeading, msg, mp1, mp2);
}

// The messages the inner list must never see from the control: painting, focus, the mouse and the
// keyboard are the list's own.
bool KeptFromList(ULONG msg) {
  return msg == WM_PAINT || msg == WM_FOCUSCHANGE || msg == WM_QUERYFOCUSCHAIN ||
         (msg >= WM_BUTTON1DOWN && msg <= WM_CHAR) || msg == WM_BUTTON1CLICK ||
         msg == WM_BUTTON2CLICK || msg == WM_BUTTON3CLICK;
}

bool FromList(Instance* in, MPARAM mp1) {
  return in && SHORT1FROMMP(mp1) == kListId;
}

}  // namespace
}  // namespace vimb::tslb

extern "C" {

BOOL APIENTRY TSLBRegisterClass(HAB hab) {
  BOOL ok = WinRegisterClass(hab, TSLB_CLASS, TSLBOwnerProc, CS_MOVENOTIFY, TSLB_WINDOW_WORDS);
  if (!ok) ReportError("TSLBRegisterClass", 1, 0);
  return ok;
}

MRESULT EXPENTRY TSLBOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  using namespace vimb::tslb;
  Instance* in = InstanceOf(hwnd);
  bool list = in && Alive(in->hwndList);
  switch (msg) {
    case WM_ADJUSTWINDOWPOS:
    case WM_CALCVALIDRECTS:
    case WM_ACTIVATE:
    case WM_WINDOWPOSCHANGED:
      if (in) PassToParts(in, msg, mp1, mp2);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CREATE:
      Create(hwnd, static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2)));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_DESTROY:
      Destroy(hwnd);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SHOW:
      if (in) {
        BOOL show = SHORT1FROMMP(mp1);
        if (Alive(in->hwndList) && !WinShowWindow(in->hwndList, show))
          ReportError("TSLBOwnerProc", 51, 0);
        // An empty heading stays hidden: it would cover the top of the list.
        if (Alive(in->hwndHeading) && (!show || in->headingText[0]) &&
            !WinShowWindow(in->hwndHeading, show))
          ReportError("TSLBOwnerProc", 52, 0);
      }
      return nullptr;
    case WM_MOVE:
      if (in) {
        SWP parent{};
        if (!WinQueryWindowPos(in->hwndParent, &parent)) ReportError("TSLBOwnerProc", 31, 0);
        // Items are the control's to draw unless its dialog is minimized.
        in->drawing = !(parent.fl & SWP_MINIMIZE);
        PassToParts(in, msg, mp1, mp2);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SIZE:
      if (list) {
        // Placed where the control is now: a new height moves the heading with the top edge.
        SWP swp{};
        WinQueryWindowPos(hwnd, &swp);
        Layout(in, swp.x, swp.y, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2), SWP_MOVE | SWP_SIZE);
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_SETFOCUS:
      if (SHORT1FROMMP(mp2) && !WinPostMsg(hwnd, LM_SETFOCUS, mp1, mp2))
        ReportError("TSLBOwnerProc", 41, 0);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case LM_SETFOCUS:
      if (list && !WinSetFocus(HWND_DESKTOP, in->hwndList)) ReportError("TSLBOwnerProc", 11, 0);
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CONTROL:
      if (FromList(in, mp1) && HWNDFROMMP(mp2) == in->hwndList) {
        WinPostMsg(in->hwndParent, WM_CONTROL,
                   MPFROM2SHORT(WinQueryWindowUShort(hwnd, QWS_ID), SHORT2FROMMP(mp1)), mp2);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      }
      break;
    case WM_DRAWITEM:
      if (FromList(in, mp1) && in->drawing && list)
        return MRFROMLONG(DrawItem(in, static_cast<OWNERITEM*>(PVOIDFROMMP(mp2))));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_MEASUREITEM:
      if (FromList(in, mp1) && in->drawing && list)
        return MRFROMLONG(MeasureItem(in, SHORT(SHORT1FROMMP(mp2))));
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    case WM_CONTROLPOINTER:
      if (FromList(in, mp1)) {
        if (!WinPostMsg(in->hwndParent, WM_CONTROLPOINTER,
                        MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)), mp2))
          ReportError("TSLBOwnerProc", 21, 0);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
      }
      break;
    case LM_SETHDGTEXT:
      if (in) return SetHeadingText(in, mp1, mp2);
      break;
    case LM_SETTABSTOPS:
      if (in) return SetTabStops(in, mp1, mp2);
      break;
    default:
      break;
  }
  // The list-box messages and the dialog code are the list's; the heading answers the rest of the
  // mouse's double clicks when there is no list.
  if ((msg == WM_QUERYDLGCODE ||
       (msg >= LM_QUERYITEMCOUNT && msg <= LM_DELETEALL && msg != LM_SETITEMHEIGHT)) &&
      list)
    return WinSendMsg(in->hwndList, msg, mp1, mp2);
  if ((msg == WM_QUERYDLGCODE || msg == WM_BUTTON1DBLCLK || msg == WM_BUTTON2DBLCLK) && in &&
      Alive(in->hwndHeading))
    return WinSendMsg(in->hwndHeading, msg, mp1, mp2);
  if (list && !KeptFromList(msg)) return WinSendMsg(in->hwndList, msg, mp1, mp2);
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

}  // extern "C"
