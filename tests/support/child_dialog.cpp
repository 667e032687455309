// Child commands of the dialog tests: a program that shows a message box and ends with its
// answer, for the tests that find and press a box in another process, and one that looks for a
// resource of its own.
#include <pm/pm.h>

#include <cstdlib>
#include <cstring>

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

namespace {
constexpr ULONG kOwnString = 1;
const EMUSTRINGRES kStrings[] = {{kOwnString, "The child's own string"}};
const EMURESOURCES kResources = {
    sizeof(EMURESOURCES), 0, nullptr, 0, nullptr, 0, nullptr, 1, kStrings, 0, nullptr};
EMU_MODULE_RESOURCES(kResources)
}  // namespace

// own_string: exits with 0 when the program finds its own string resource by module handle 0.
PM_CHILD_COMMAND(own_string) {
  HAB hab = WinInitialize(0);
  char text[64] = {};
  LONG length = WinLoadString(hab, NULLHANDLE, kOwnString, sizeof text, text);
  WinTerminate(hab);
  return length > 0 && std::strcmp(text, kStrings[0].psz) == 0 ? 0 : 1;
}
