// The multi-line entry field's window procedure: creation with its control data, the window
// text, focus, painting, scroll bars and input.
#include <algorithm>
#include <cstring>

#include "controls/control_base.h"
#include "controls/listbox_param_text.h"
#include "controls/mle.h"
#include "controls/mle_transfer.h"
#include "kernel/desktop.h"
#include "win/core.h"
#include "win/window_state_map.h"

namespace pm::controls {
namespace {

// Routes the messages of a multi-line field to the functions that do the work, with the state of
// each window kept in a map under its handle. WM_CREATE puts the state there, so it has to come
// first; a message that finds no state goes to the default procedure, and Destroy takes the state
// out again. The window procedure holds its own reference while it handles a message, so the state
// outlives a notification that destroys the window. A static object registers the class and the
// clearing of the map.
win::WindowStateMap<Mle>& Fields() {
  return win::WindowStateMap<Mle>::Instance();
}

// Handles are reused from desktop to desktop; what this process knew of the last one is gone.
void ForgetAll() {
  Fields().Clear();
}

MRESULT Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  auto mle = std::make_shared<Mle>();
  mle->hwnd = hwnd;
  // Stored before the scroll bars and the text are made, so that a lookup by handle during those
  // steps already finds the field.
  Fields().Put(hwnd, mle);
  auto* cs = static_cast<const CREATESTRUCT*>(PVOIDFROMMP(mp2));
  ULONG style = cs ? cs->flStyle : MleStyle(hwnd);
  mle->wrap = style & MLS_WORDWRAP;
  mle->readOnly = style & MLS_READONLY;
  auto* data = static_cast<const MLECTLDATA*>(PVOIDFROMMP(mp1));
  // Control data shorter than the structure is ignored as a whole; format, limit and selection
  // then keep their defaults.
  bool haveData = data && data->cbCtlData >= sizeof(MLECTLDATA);
  if (haveData) {
    if (data->afIEFormat <= MLFIE_WINFMT) mle->format = data->afIEFormat;
    // A limit of zero or all ones means none.
    if (data->cchText && data->cchText != 0xFFFFFFFFu) mle->limit = LONG(data->cchText);
  }
  // The bars start without a size and get their place in PlaceScrollBars on WM_SIZE. The field is
  // their owner, so their commands arrive here as WM_VSCROLL and WM_HSCROLL.
  if (style & MLS_VSCROLL)
    mle->vscroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_VERT, 0, 0, 0, 0, hwnd, HWND_TOP,
                                   FID_VERTSCROLL, nullptr, nullptr);
  if (style & MLS_HSCROLL)
    mle->hscroll = WinCreateWindow(hwnd, WC_SCROLLBAR, "", SBS_HORZ, 0, 0, 0, 0, hwnd, HWND_TOP,
                                   FID_HORZSCROLL, nullptr, nullptr);
  MeasureMleFont(*mle);
  std::string text;
  if (cs && cs->pszText) ReadParamText(cs->pszText, &text);
  SetText(*mle, FromFormat(text, mle->format == MLFIE_NOTRANS ? MLFIE_NOTRANS : MLFIE_CFTEXT));
  if (haveData) {
    // Not yet placed, the field has no view to scroll: the selection is only taken.
    LONG length = LONG(mle->text.size());
    // Positions count the text as the field keeps it: "ab" CR LF "cd" read as MLFIE_CFTEXT is 5
    // characters, so an anchor of 9 becomes 5.
    mle->anchor = std::clamp<LONG>(data->iptAnchor, 0, length);
    mle->cursor = std::clamp<LONG>(data->iptCursor, 0, length);
  }
  return MRFROMLONG(FALSE);
}

void Destroy(HWND hwnd) {
  MleRef mle = Fields().Take(hwnd);
  if (!mle) return;
  // A caller further up the stack may still hold a reference; the flag tells it that the window is
  // gone.
  mle->dead = true;
  if (mle->focused) StopBlinking(*mle);
  if (WinQueryCapture(HWND_DESKTOP) == hwnd) WinSetCapture(HWND_DESKTOP, NULLHANDLE);
}

// A null text pointer empties the field. If the text cannot be read, the old one stays and the
// owner hears nothing.
MRESULT SetWindowParams(Mle& mle, MPARAM mp1) {
  auto* wp = static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1));
  if (!wp) return MRFROMLONG(FALSE);
  if (!(wp->fsStatus & WPM_TEXT)) return MRFROMLONG(TRUE);
  std::string text;
  const char* p = wp->pszText;
  if (p && !ReadParamText(p, &text, wp->cchText)) return MRFROMLONG(FALSE);
  SetText(mle, FromFormat(text, mle.format == MLFIE_NOTRANS ? MLFIE_NOTRANS : MLFIE_CFTEXT));
  mle.changed = true;
  NotifyMle(mle, MLN_CHANGE);
  return MRFROMLONG(TRUE);
}

// Losing the focus also runs the button-up handling, so a selection being dragged ends there. The
// owner is told last, when the field is already in its new state.
void FocusChanged(Mle& mle, bool gained) {
  mle.focused = gained;
  if (gained) {
    StartBlinking(mle);
  } else {
    StopBlinking(mle);
    OnMleButtonUp(mle);
  }
  Repaint(mle);
  NotifyMle(mle, gained ? MLN_SETFOCUS : MLN_KILLFOCUS);
}

MRESULT EXPENTRY MleProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_CREATE) return Create(hwnd, mp1, mp2);
  MleRef ref = FindMle(hwnd);
  if (!ref) return WinDefWindowProc(hwnd, msg, mp1, mp2);
  Mle& mle = *ref;
  if (IsMleMessage(msg)) return MleMessage(mle, msg, mp1, mp2);
  switch (msg) {
    case WM_DESTROY:
      Destroy(hwnd);
      return nullptr;
    case WM_PAINT:
      PaintMle(mle);
      return nullptr;
    case WM_SIZE:
      PlaceScrollBars(mle);
      Relayout(mle);
      // Word wrap broke the lines elsewhere: a window text with soft line ends changes.
      if (mle.format == MLFIE_WINFMT) StoreWindowText(mle);
      return nullptr;
    case WM_SETWINDOWPARAMS:
      return SetWindowParams(mle, mp1);
    case WM_SETFOCUS:
      FocusChanged(mle, SHORT1FROMMP(mp2) != 0);
      return nullptr;
    case WM_CHAR:
      if (OnMleChar(mle, mp1, mp2)) return MRFROMLONG(TRUE);
      break;
    case WM_BUTTON1DOWN:
      return OnMleButtonDown(mle, mp1, mp2);
    case WM_BUTTON1UP:
      return OnMleButtonUp(mle);
    case WM_BUTTON1DBLCLK:
      return OnMleDoubleClick(mle, mp1);
    case WM_MOUSEMOVE:
      return OnMleMouseMove(mle, mp1);
    case WM_VSCROLL:
    case WM_HSCROLL:
      OnMleScrollBar(mle, msg == WM_VSCROLL, mp2);
      return nullptr;
    case WM_TIMER:
      if (SHORT1FROMMP(mp1) != TID_CURSOR) break;
      OnBlink(mle);
      return nullptr;
    case WM_QUERYDLGCODE:
      return MRFROMLONG(DLGC_MLE);
    case WM_PRESPARAMCHANGED:
      // A field with fontSet keeps its own font. Otherwise the new measures can move the wrapped
      // lines, so the layout is redone before the window text is stored.
      if (LONGFROMMP(mp1) == PP_FONTNAMESIZE && !mle.fontSet) {
        MeasureMleFont(mle);
        Relayout(mle);
        StoreWindowText(mle);
      }
      return nullptr;
    case WM_ENABLE:
      Repaint(mle);
      return nullptr;
    default:
      break;
  }
  return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

struct Registration {
  Registration() {
    RegisterControlClass(10, MleProc, 0, sizeof(PVOID));
    RegisterLeaveHook(ForgetAll);
  }
} gRegistration;

}  // namespace

// Gives an empty reference before WM_CREATE and after Destroy, so test it before use.
MleRef FindMle(HWND hwnd) {
  return Fields().Find(hwnd);
}

ULONG MleStyle(HWND hwnd) {
  return WinQueryWindowULong(hwnd, QWL_STYLE);
}

}  // namespace pm::controls
