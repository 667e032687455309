// The debugger session: command 212 of the main dialog starts the debugger on the application
// (asking for the names unless the Mode dialog says to use the stored ones) and ends it again;
// the item's text says which of the two comes next.
#pragma once

#include "app_record.h"

namespace zoravent {

// Command 212: starts a session when none runs, else ends it.
void ZoraventProcDebug(HWND hwndMain);

// Starts the session; `debugging` tells whether it did (a cancelled dialog or a start that
// failed leaves it FALSE).
void ZoraventProcDebugStart(HWND hwndMain);

// Ends the debugger that the session started, telling of a failure other than that it has
// ended already.
void ZoraventProcDebugStop(HWND hwndMain);

}  // namespace zoravent
