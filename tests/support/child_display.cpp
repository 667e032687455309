// Child commands of the display tests: a process that owns a pointer of its own.
#include <pm/pm.h>
#include <unistd.h>

#include "platform/input/child_log.h"
#include "support/child_command.h"

// display_pointer LOG: makes a pointer from rows, shows it, reports its handle in the log and
// waits to be killed.
PM_CHILD_COMMAND(display_pointer) {
  if (argc < 2) return 2;
  pm::test::ChildLog* log = pm::test::OpenChildLog(argv[1]);
  if (!log) return 1;
  HAB hab = WinInitialize(0);
  HPOINTER hptr = EmuCreatePointerFromRows(HWND_DESKTOP, 2, 2, 0, 0, "#o~.");
  if (!hab || !hptr || !WinSetPointer(HWND_DESKTOP, hptr)) return 1;
  log->pid = getpid();
  log->value = hptr;
  log->ready.store(1);
  for (;;) pause();
}
