// sampleapp's other frames: one with a very long title and an owner chain of three.
#include "sampleapp.h"

namespace sampleapp {

void CreateOtherFrames(HWND owner) {
  ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER;
  HWND client = NULLHANDLE;
  HWND longTitled =
      WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, kLongTitle, 0, NULLHANDLE, 0, &client);
  WinSetOwner(longTitled, owner);
  WinSetWindowPos(longTitled, HWND_TOP, 480, 672, 520, 80, SWP_SIZE | SWP_MOVE | SWP_SHOW);

  // Each frame of the chain is owned by the one before it, the first by the main frame.
  HWND previous = owner;
  for (int i = 0; i < 3; ++i) {
    flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, nullptr, kOwnerTitles[i], 0,
                                    NULLHANDLE, 0, &client);
    WinSetOwner(frame, previous);
    WinSetWindowPos(frame, HWND_TOP, 480 + 30 * i, 540 - 40 * i, 240, 120,
                    SWP_SIZE | SWP_MOVE | SWP_SHOW);
    previous = frame;
  }
}

}  // namespace sampleapp
