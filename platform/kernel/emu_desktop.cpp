// The C API of desktops (pmemu.h) over the kernel's desktop functions.
#include <pm/pmdos.h>
#include <pm/pmemu.h>

#include <cstdio>

#include "kernel/desktop.h"
#include "kernel/lock.h"
#include "kernel/process_table.h"

using namespace pm;

extern "C" {

// A null `pOptions`, or a null or zero field in it, keeps the default from DesktopOptions, so a
// zero `cxScreen` gives 1024.
APIRET EmuCreateDesktop(const EMUDESKTOPOPTIONS* pOptions) {
  DesktopOptions options;
  if (pOptions) {
    // Checked before the other fields are read, since a shorter structure may not contain them; a
    // larger `cb` is accepted.
    if (pOptions->cb < sizeof(EMUDESKTOPOPTIONS)) return ERROR_INVALID_PARAMETER;
    if (pOptions->pszName) options.name = pOptions->pszName;
    if (pOptions->cxScreen) options.screenCx = pOptions->cxScreen;
    if (pOptions->cyScreen) options.screenCy = pOptions->cyScreen;
    // Widened before the shift so that 4096 megabytes becomes 4294967296 on a 64-bit host.
    if (pOptions->cMegabytes) options.arenaBytes = size_t(pOptions->cMegabytes) << 20;
    if (pOptions->pszDisplay) options.display = pOptions->pszDisplay;
  }
  return CreateDesktop(options);
}

APIRET EmuJoinDesktop(PCSZ pszName) {
  if (!pszName) return ERROR_INVALID_PARAMETER;
  return JoinDesktop(pszName);
}

APIRET EmuLeaveDesktop(void) {
  LeaveDesktop();
  return NO_ERROR;
}

APIRET EmuEndDesktop(ULONG ulGraceMs) {
  // Tests the mapping instead of calling EnsureDesktop, which could create a desktop only to end
  // it.
  if (!ArenaMapped()) return ERROR_INVALID_FUNCTION;
  if (!IsDesktopHost()) return ERROR_ACCESS_DENIED;
  EndDesktop(ulGraceMs);
  return NO_ERROR;
}

APIRET EmuRequestDesktopEnd(void) {
  if (!ArenaMapped()) return ERROR_INVALID_FUNCTION;
  RequestDesktopEnd();
  return NO_ERROR;
}

BOOL EmuQueryDesktopEnded(void) { return DesktopEnded(); }

APIRET EmuQueryDesktopName(PSZ pszName, ULONG cbName) {
  if (!pszName || cbName == 0) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_NOT_READY;
  std::string name = DesktopName();
  // The terminating zero counts too: "embedded-123" needs a `cbName` of 13.
  if (name.size() + 1 > cbName) return ERROR_BUFFER_OVERFLOW;
  std::snprintf(pszName, cbName, "%s", name.c_str());
  return NO_ERROR;
}

APIRET EmuQueryDesktopProcesses(PID* aPids, ULONG cMax, PULONG pcPids) {
  if (!pcPids || (cMax && !aPids)) return ERROR_INVALID_PARAMETER;
  if (!EnsureDesktop()) return ERROR_NOT_READY;
  ArenaLock lock;
  ULONG n = 0;
  for (auto& e : Root<ProcessTable>(ArenaRoot::kProcesses).entries) {
    if (e.state == ProcessState::kFree) continue;
    // Counting goes on past `cMax` so the caller learns the size needed: five entries with `cMax`
    // 3 store three pids, set `*pcPids` to 5 and return ERROR_BUFFER_OVERFLOW.
    if (n < cMax) aPids[n] = PID(e.pid);
    ++n;
  }
  *pcPids = n;
  return n > cMax ? ERROR_BUFFER_OVERFLOW : NO_ERROR;
}

}  // extern "C"
