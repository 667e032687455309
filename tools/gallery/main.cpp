// pmgallery: shows a dialog with a window of every control kind, its action bar loaded from the
// program's resources. With --snapshot FILE it writes a PNG of the dialog and ends; otherwise it
// stays until the dialog is closed.
#include <pm/pm.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "gallery.h"

namespace {

int Usage() {
  std::fprintf(stderr, "usage: pmgallery [--snapshot FILE]\n");
  return 2;
}

// Every class of the template must exist, or the dialog cannot be made; name the missing ones.
bool ClassesPresent(HAB hab) {
  bool all = true;
  for (ULONG i = 0; i < gallery::kClassCount; ++i) {
    CLASSINFO info;
    if (!WinQueryClassInfo(hab, gallery::kClasses[i], &info)) {
      std::fprintf(
          stderr, "pmgallery: class #%lu is missing\n",
          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(gallery::kClasses[i]) & 0xffff));
      all = false;
    }
  }
  return all;
}

// Lets every window paint: dispatches until the queue stays empty (timers such as the cursor's
// fire now and then, so the wait is bounded).
void Settle(HAB hab) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  QMSG qmsg;
  while (std::chrono::steady_clock::now() < deadline &&
         WinPeekMsg(hab, &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
    WinDispatchMsg(hab, &qmsg);
}

// A dialog template's FCF_MENU loads nothing: the program loads its action bar itself, and
// makes the frame taller by it so that the items keep the room the template gave them.
void AddActionBar(HWND dlg) {
  SWP swp;
  WinQueryWindowPos(dlg, &swp);
  RECTL client{swp.x, swp.y, swp.x + swp.cx, swp.y + swp.cy};
  WinCalcFrameRect(dlg, &client, TRUE);
  if (!WinLoadMenu(dlg, 0, gallery::kMenuId)) return;
  WinSendMsg(dlg, WM_UPDATEFRAME, MPFROMLONG(FCF_MENU), nullptr);
  RECTL frame = client;
  WinCalcFrameRect(dlg, &frame, FALSE);
  WinSetWindowPos(dlg, NULLHANDLE, frame.xLeft, frame.yBottom, frame.xRight - frame.xLeft,
                  frame.yTop - frame.yBottom, SWP_MOVE | SWP_SIZE);
}

}  // namespace

int main(int argc, char** argv) {
  const char* snapshot = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--snapshot") == 0 && i + 1 < argc)
      snapshot = argv[++i];
    else
      return Usage();
  }
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq || !ClassesPresent(hab)) return 1;

  HWND dlg =
      WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, gallery::GalleryProc, 0, gallery::kDialogId, nullptr);
  if (!dlg) {
    std::fprintf(stderr, "pmgallery: the dialog cannot be made (error 0x%lx)\n",
                 static_cast<unsigned long>(WinGetLastError(hab)));
    return 1;
  }
  AddActionBar(dlg);

  int rc = 0;
  if (snapshot) {
    WinSetWindowPos(dlg, HWND_TOP, 0, 0, 0, 0, SWP_SHOW | SWP_ZORDER | SWP_ACTIVATE);
    Settle(hab);
    APIRET written = EmuSnapshot(snapshot, dlg);
    if (written != NO_ERROR) {
      std::fprintf(stderr, "pmgallery: cannot write %s (error %lu)\n", snapshot,
                   static_cast<unsigned long>(written));
      rc = 1;
    }
  } else {
    WinProcessDlg(dlg);
  }
  WinDestroyWindow(dlg);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return rc;
}
