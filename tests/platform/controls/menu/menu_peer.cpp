// A second process of the test desktop that keeps a menu and answers its messages: the other
// side of the tests of messages that come from another process. It writes the menu's handle on
// its standard output and runs until the menu's queue gets WM_QUIT.
#include <pm/pm.h>

#include <cstdio>

namespace {

const EMUMENUITEM kItems[] = {
    {"~Open", 1, MIS_TEXT, 0, 0},
    {"~Close", 2, MIS_TEXT, 0, 0},
};
const EMUMENUTEMPLATE kTemplate = {1, 437, 2, kItems};

}  // namespace

int main() {
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq) return 3;
  HWND menu = WinCreateMenu(HWND_OBJECT, const_cast<EMUMENUTEMPLATE*>(&kTemplate));
  if (!menu) return 4;
  std::printf("%lu\n", static_cast<unsigned long>(menu));
  std::fflush(stdout);
  QMSG qmsg;
  while (WinGetMsg(hab, &qmsg, NULLHANDLE, 0, 0)) WinDispatchMsg(hab, &qmsg);
  bool clean = WinDestroyWindow(menu) && WinDestroyMsgQueue(hmq) && WinTerminate(hab);
  return clean ? 0 : 5;
}
