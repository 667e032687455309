// Starting, ending and waiting for processes: DosExecPgm, DosKillProcess and DosWaitChild. The
// children a process started are kept in a process-private list; a watcher thread reaps each one
// as it ends, so none stays a zombie and the result of an EXEC_ASYNCRESULT child waits for
// DosWaitChild.
#pragma once

#include <signal.h>

#include <cstdint>
#include <string>
#include <vector>

#include <pm/pmdos.h>

namespace pm {

// The host file that DosExecPgm runs for an OS/2 program name. A name with a folder or a drive
// is translated as an OS/2 path; a bare name is looked for along PATH of the caller's OS/2
// environment only, never in the current directory unless PATH names it. A name ending in ".exe"
// that does not exist is also tried without the extension, as host programs have none. NO_ERROR,
// ERROR_FILE_NOT_FOUND, ERROR_PATH_NOT_FOUND, ERROR_ACCESS_DENIED (a folder, or no permission to
// run it), or what the path translation says.
uint32_t ResolveProgram(const char* name, std::string* hostPath);

// The host environment DosExecPgm gives a program: the entries of `block` ("NAME=value\0...\0\0")
// when it is not null, else the caller's host environment, with the path variables in host form
// and PM_DESKTOP naming the desktop when `inDesktop`. NO_ERROR, or ERROR_BAD_ENVIRONMENT for a
// block without its end.
uint32_t ProgramEnvironment(const char* block, bool inDesktop, std::vector<std::string>* env);

// The OS/2 result codes of a child that ended, from what waitid reported about it.
RESULTCODES ResultOfChild(const siginfo_t& info);

}  // namespace pm
