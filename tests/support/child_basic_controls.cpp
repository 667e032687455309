// Child command of the basic controls' cross-process tests: a program with an entry field and an
// OK button in a window of its own, reporting what it hears in a shared block.
#include <pm/pm.h>

#include <chrono>

#include "platform/controls/basic/child_shared.h"
#include "support/child_command.h"

namespace {

pm::test::BasicControlsChild* gChild = nullptr;

MRESULT EXPENTRY ChildOwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_CONTROL:
      if (SHORT1FROMMP(mp1) == pm::test::kChildFieldId && SHORT2FROMMP(mp1) == EN_CHANGE)
        gChild->changes.fetch_add(1);
      return nullptr;
    case WM_COMMAND:
      gChild->lastCommand.store(SHORT1FROMMP(mp1));
      gChild->commands.fetch_add(1);
      return nullptr;
    case pm::test::kChildHold: {
      // A program busy elsewhere: its thread takes no message until released (or for at most
      // ten seconds, so that a failing test cannot leave it stuck).
      gChild->holding.store(1);
      auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (gChild->hold.load() && std::chrono::steady_clock::now() < until) DosSleep(2);
      gChild->holding.store(0);
      return nullptr;
    }
    default:
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
  }
}

}  // namespace

// basic_controls_child NAME TEXT: the windows of BasicControlsChild NAME, the entry field
// holding TEXT, until the desktop ends.
PM_CHILD_COMMAND(basic_controls_child) {
  if (argc < 3) return 2;
  gChild = pm::test::OpenBasicControlsChild(argv[1]);
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!gChild || !hmq) return 3;
  if (!WinRegisterClass(hab, "CtlChildOwner", ChildOwnerProc, 0, 0)) return 4;
  HWND owner = WinCreateWindow(HWND_DESKTOP, "CtlChildOwner", "child", WS_VISIBLE, 600, 400, 300,
                               200, NULLHANDLE, HWND_TOP, 1, nullptr, nullptr);
  HWND field =
      WinCreateWindow(owner, WC_ENTRYFIELD, argv[2], WS_VISIBLE | ES_MARGIN | ES_AUTOSCROLL, 10,
                      100, 200, 20, owner, HWND_TOP, pm::test::kChildFieldId, nullptr, nullptr);
  HWND button = WinCreateWindow(owner, WC_BUTTON, "OK", WS_VISIBLE | BS_PUSHBUTTON | BS_DEFAULT, 10,
                                10, 80, 30, owner, HWND_TOP, DID_OK, nullptr, nullptr);
  if (!owner || !field || !button) return 5;
  gChild->owner = owner;
  gChild->field = field;
  gChild->button = button;
  gChild->ready.store(1);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  WinDestroyWindow(owner);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
