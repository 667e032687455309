// Commands of the library's test child for the helpers: a program with a switch-list entry, and
// a program without the library's module that inserts a submenu item.
#include <vimb/vimb.h>

#include "support/child_command.h"

namespace {

void RunMessageLoop(HAB hab) {
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
}

}  // namespace

// switch_entry TITLE: a frame whose switch-list entry has the title; runs until it is ended.
PM_CHILD_COMMAND(switch_entry) {
  if (argc < 2) return 2;
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  ULONG flags = FCF_TITLEBAR | FCF_TASKLIST;
  HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, nullptr, argv[1], 0, NULLHANDLE,
                                  0, nullptr);
  if (!frame) return 3;
  RunMessageLoop(hab);
  return 0;
}

// submenu_without_library: in a program that holds the library's code but not its module,
// inserts a submenu item into a menu; exits with 10 + the position the insertion answered.
PM_CHILD_COMMAND(submenu_without_library) {
  HAB hab = WinInitialize(0);
  WinCreateMsgQueue(hab, 0);
  const EMUMENUITEM items[] = {{"~First", 1, MIS_TEXT, 0, 0}};
  EMUMENUTEMPLATE menuTemplate = {1, 437, 1, items};
  HWND menu = WinCreateMenu(HWND_OBJECT, &menuTemplate);
  if (!menu) return 3;
  SHORT position = MenuItemInsert(menu, MENU_BYID, 2, 0, MIS_TEXT | MIS_SUBMENU, "~More", TRUE);
  return 10 + position;
}
