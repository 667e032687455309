// Child commands of the dialog tests: a program that shows a message box and ends with its
// answer, for the tests that find and press a box in another process.
#include <pm/pm.h>

#include <cstdlib>

#include "support/child_command.h"

// message_box CAPTION STYLE: shows the box and exits with what it answered.
PM_CHILD_COMMAND(message_box) {
  if (argc < 3) return 100;
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  ULONG style = ULONG(std::strtoul(argv[2], nullptr, 0));
  ULONG answer =
      WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "Shall the child go on?", argv[1], 1, style);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return int(answer & 0xff);
}
