// EmuQueryProgramFile and EmuQueryProgramEnvironment: DosExecPgm's own rules for the file it
// runs and the environment it gives, for a tool that has another host program start the program.
#include <cstring>
#include <string>
#include <vector>

#include <pm/pmemu.h>
#include <pm/pmerr.h>

#include "kernel/desktop.h"
#include "kernel/exec.h"
#include "kernel/exec_args.h"
#include "kernel/lock.h"

using namespace pm;

extern "C" {

APIRET APIENTRY EmuQueryProgramFile(PCSZ pszName, PSZ pszHost, ULONG cbHost) {
  if (!pszName || !pszHost || cbHost == 0) return ERROR_INVALID_PARAMETER;
  pszHost[0] = 0;
  std::string host;
  APIRET rc = ResolveProgram(pszName, &host);
  if (rc != NO_ERROR) return rc;
  if (host.size() >= cbHost) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pszHost, host.c_str(), host.size() + 1);
  return NO_ERROR;
}

APIRET APIENTRY EmuQueryProgramEnvironment(PCSZ pEnv, PCHAR pBuffer, ULONG cbBuffer,
                                           PULONG pcbNeeded) {
  PM_ASSERT_UNLOCKED();  // joining the desktop takes the lock
  if (pcbNeeded) *pcbNeeded = 0;
  if (!pBuffer && cbBuffer) return ERROR_INVALID_PARAMETER;
  std::vector<std::string> env;
  APIRET rc = ProgramEnvironment(pEnv, EnsureDesktop(), &env);
  if (rc != NO_ERROR) return rc;
  std::string area = EnvironmentArea(env);
  if (pcbNeeded) *pcbNeeded = ULONG(area.size());
  if (area.size() > cbBuffer) return ERROR_BUFFER_OVERFLOW;
  std::memcpy(pBuffer, area.data(), area.size());
  return NO_ERROR;
}

}  // extern "C"
