#include "gpi/error.h"

#include <pm/pmwin.h>

#include "win/core.h"

namespace pm::gpi {

// Graphics errors are the calling thread's PM error, as WinGetLastError reports it.
void SetError(ERRORID error) { win::SetError(error); }

ERRORID TakeLastError() { return WinGetLastError(0); }

}  // namespace pm::gpi
