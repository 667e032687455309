// Child commands of the painting tests.
#include <pm/pm.h>

#include <cstdlib>

#include "support/child_command.h"

// xor_box HWND ONCE AGAIN: draws an exclusive-or outline box with CLR_TRUE into another process's
// window from (10, 10) to (200, 150), posts ONCE, waits for AGAIN and draws it again.
PM_CHILD_COMMAND(xor_box) {
  if (argc < 4) return 2;
  HWND hwnd = HWND(std::strtoul(argv[1], nullptr, 16));
  HEV once = 0, again = 0;
  if (DosOpenEventSem(argv[2], &once) || DosOpenEventSem(argv[3], &again)) return 3;
  auto draw = [&] {
    HPS hps = WinGetPS(hwnd);
    if (!hps) return false;
    GpiSetMix(hps, FM_XOR);
    GpiSetColor(hps, CLR_TRUE);
    POINTL from{10, 10}, to{200, 150};
    GpiMove(hps, &from);
    bool ok = GpiBox(hps, DRO_OUTLINE, &to, 0, 0) != GPI_ERROR;
    WinReleasePS(hps);
    return ok;
  };
  if (!draw()) return 4;
  DosPostEventSem(once);
  if (DosWaitEventSem(again, 10000)) return 5;
  return draw() ? 0 : 6;
}
