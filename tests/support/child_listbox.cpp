// Child commands of the list box tests: another process that asks a list box for its items with
// buffers of its own memory and with shared memory.
#include <pm/pm.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/child_command.h"

// lb_foreign HWND TEXT: the list box HWND's first item is TEXT. Exits 0 when the list box refuses
// a buffer and a text of this process's own memory without touching them, and serves the same
// through shared memory; another code names the check that failed.
PM_CHILD_COMMAND(lb_foreign) {
  if (argc < 3) return 2;
  HWND lb = HWND(std::strtoul(argv[1], nullptr, 0));
  std::string expected = argv[2];
  HAB hab = WinInitialize(0);
  HMQ hmq = WinCreateMsgQueue(hab, 0);
  if (!hab || !hmq) return 3;
  char own[64];
  std::memset(own, '#', sizeof own);
  if (LONGFROMMR(WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof own), MPFROMP(own))))
    return 10;
  if (own[0] != '#') return 11;
  PVOID shared = nullptr;
  if (DosAllocSharedMem(&shared, nullptr, 4096, PAG_READ | PAG_WRITE | PAG_COMMIT | OBJ_GIVEABLE))
    return 12;
  PID owner = 0;
  if (!WinQueryWindowProcess(lb, &owner, nullptr) ||
      DosGiveSharedMem(shared, owner, PAG_READ | PAG_WRITE))
    return 12;
  char* text = static_cast<char*>(shared);
  if (LONG(LONGFROMMR(WinSendMsg(lb, LM_QUERYITEMTEXT, MPFROM2SHORT(0, 64), MPFROMP(text)))) !=
      LONG(expected.size()))
    return 13;
  if (expected != text) return 14;
  if (LONG(LONGFROMMR(WinSendMsg(lb, LM_INSERTITEM, MPFROMLONG(LIT_END),
                                 MPFROMP("from the child")))) != LIT_ERROR)
    return 15;
  if (SHORT(SHORT1FROMMR(
          WinSendMsg(lb, LM_SEARCHSTRING, MPFROM2SHORT(0, LIT_FIRST), MPFROMP(own)))) != LIT_ERROR)
    return 16;
  std::strcpy(text, "shared text");
  if (LONG(LONGFROMMR(WinSendMsg(lb, LM_INSERTITEM, MPFROMLONG(LIT_END), MPFROMP(text)))) != 1)
    return 17;
  DosFreeMem(shared);
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  return 0;
}
