// sampleapp's other frames: one with a very long title and an owner chain of three. Each has a
// client that names its owner and closes its frame alone, where a frame without a client would
// end the application.
#include <string>

#include "sampleapp.h"

namespace sampleapp {
namespace {

constexpr const char* kFrameClientClass = "SampleFrameClient";

MRESULT EXPENTRY FrameClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_PAINT: {
      RECTL area;
      HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &area);
      WinFillRect(hps, &area, SYSCLR_DIALOGBACKGROUND);
      HWND frame = WinQueryWindow(hwnd, QW_PARENT);
      char owner[128] = {};
      WinQueryWindowText(WinQueryWindow(frame, QW_OWNER), sizeof owner, owner);
      std::string text = std::string("Owned by ") + owner;
      RECTL all;
      WinQueryWindowRect(hwnd, &all);
      WinDrawText(hps, -1, text.c_str(), &all, SYSCLR_WINDOWTEXT, 0, DT_CENTER | DT_VCENTER);
      WinEndPaint(hps);
      return nullptr;
    }
    case WM_CLOSE:
      WinDestroyWindow(WinQueryWindow(hwnd, QW_PARENT));
      return nullptr;
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

HWND CreateFrame(HWND owner, const char* title, USHORT id, ULONG border, const RECTL& place) {
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | border;
  HWND client = NULLHANDLE;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kFrameClientClass, title, 0, NULLHANDLE,
                                  id, &client);
  WinSetOwner(frame, owner);
  WinSetWindowPos(frame, HWND_TOP, place.xLeft, place.yBottom, place.xRight - place.xLeft,
                  place.yTop - place.yBottom, SWP_SIZE | SWP_MOVE | SWP_SHOW);
  return frame;
}

}  // namespace

void CreateOtherFrames(HWND owner) {
  WinRegisterClass(WinQueryAnchorBlock(owner), kFrameClientClass, FrameClientProc, CS_SIZEREDRAW,
                   0);
  CreateFrame(owner, kLongTitle, kLongTitleId, FCF_BORDER, {480, 672, 1000, 752});
  // Each frame of the chain is owned by the one before it, the first by the main frame.
  HWND previous = owner;
  for (int i = 0; i < 3; ++i) {
    LONG x = 480 + 30 * i, y = 540 - 40 * i;
    previous = CreateFrame(previous, kOwnerTitles[i], USHORT(kFirstOwnerId + i), FCF_DLGBORDER,
                           {x, y, x + 240, y + 120});
  }
}

}  // namespace sampleapp
