// WinDefWindowProc: PM's default handling of the messages the window system owns.
#include "win/defproc.h"

#include <pm/pminput.h>

#include "kernel/lock.h"
#include "win/core.h"
#include "win/paint.h"
#include "win/position.h"
#include "win/text.h"

using namespace pm;
using namespace pm::win;

namespace pm::win {
namespace {
std::atomic<MouseMoveDefault> gMouseMove{nullptr};
}

void SetMouseMoveDefault(MouseMoveDefault handler) { gMouseMove.store(handler); }

namespace {
std::atomic<HelpRequestHandler> gHelpRequest{nullptr};
}

void SetHelpRequestHandler(HelpRequestHandler handler) { gHelpRequest.store(handler); }

}  // namespace pm::win

extern "C" {

MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (!Ready()) return nullptr;
  {
    ArenaLock lock;
    if (!FindWindow(hwnd)) return Fail(PMERR_INVALID_HWND, MRESULT(nullptr));
  }
  switch (msg) {
    case WM_SETWINDOWPARAMS:
    case WM_QUERYWINDOWPARAMS:
      return DefaultWindowParams(hwnd, msg, static_cast<WNDPARAMS*>(PVOIDFROMMP(mp1)));

    case WM_WINDOWPOSCHANGED: return DefaultWindowPosChanged(hwnd, mp1);

    case WM_FOCUSCHANGE: {
      // The window that gains or loses the focus hears of it as selection and focus changes.
      BOOL set = SHORT1FROMMP(mp2);
      USHORT flags = SHORT2FROMMP(mp2);
      HWND other = HWNDFROMMP(mp1);
      if (set) {
        if (!(flags & FC_NOSETFOCUS))
          SendMessage(hwnd, WM_SETFOCUS, MPFROMHWND(other), MPFROMLONG(TRUE));
        if (!(flags & FC_NOSETSELECTION))
          SendMessage(hwnd, WM_SETSELECTION, MPFROMLONG(TRUE), nullptr);
      } else {
        if (!(flags & FC_NOLOSESELECTION))
          SendMessage(hwnd, WM_SETSELECTION, MPFROMLONG(FALSE), nullptr);
        if (!(flags & FC_NOLOSEFOCUS))
          SendMessage(hwnd, WM_SETFOCUS, MPFROMHWND(other), MPFROMLONG(FALSE));
      }
      return nullptr;
    }

    case WM_CLOSE:
      // Closing a window without its own handling ends the application's message loop.
      WinPostMsg(NULLHANDLE, WM_QUIT, nullptr, nullptr);
      return nullptr;

    case WM_PAINT: {
      ArenaLock lock;
      if (WindowRecord* w = FindWindow(hwnd)) ValidateWindow(*w, nullptr);
      return nullptr;
    }

    case WM_MOUSEMOVE:
      if (auto handler = gMouseMove.load()) handler(hwnd);
      return MRFROMLONG(TRUE);

    case WM_HELP:
      if (auto help = gHelpRequest.load()) return MRFROMLONG(help(hwnd, msg, mp1, mp2));
      return nullptr;

    case WM_CHAR:
    case WM_VIOCHAR: {
      // F1 asks for help about the window it was pressed in, which the first window that does
      // not use it hands to the help manager.
      USHORT fs = SHORT1FROMMP(mp1);
      if (msg == WM_CHAR && (fs & KC_VIRTUALKEY) && !(fs & KC_KEYUP) &&
          SHORT2FROMMP(mp2) == VK_F1)
        if (auto help = gHelpRequest.load())
          if (help(hwnd, msg, mp1, mp2)) return MRFROMLONG(TRUE);
      // Keys a window does not use travel up its owner chain.
      HWND owner = 0;
      {
        ArenaLock lock;
        if (WindowRecord* w = FindWindow(hwnd)) owner = w->owner;
      }
      return owner ? SendMessage(owner, msg, mp1, mp2) : MRFROMLONG(FALSE);
    }

    case WM_CONTROLPOINTER: return MRFROMLONG(LONGFROMMP(mp2));

    case WM_MENUSELECT:
      // Letting the selection stand is the default; FALSE would refuse the menu's choice.
      return MRFROMLONG(TRUE);

    case WM_HITTEST: {
      // A disabled window takes no mouse input: the click that hits it is an error.
      ArenaLock lock;
      WindowRecord* w = FindWindow(hwnd);
      return MRFROMLONG(w && (w->style & WS_DISABLED) ? HT_ERROR : HT_NORMAL);
    }

    case WM_ERASEBACKGROUND:
    case WM_ADJUSTWINDOWPOS:
    case WM_QUERYDLGCODE:
    case WM_TRANSLATEACCEL:
    default: return nullptr;
  }
}

}  // extern "C"
