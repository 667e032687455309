// Presentation parameters kept with each window in the arena: PARAM records (id, size, bytes)
// one after another. Lock held for the record functions.
#pragma once

#include <pm/pmwin.h>

#include <string>

#include "win/records.h"

namespace pm::win {

// Copies a PRESPARAMS block given at creation; false when it is malformed or the arena full.
bool StorePresParams(WindowRecord& w, const PRESPARAMS* pp);

// The bytes of a parameter set on this window itself, or false. Lock held.
bool FindOwnPresParam(const WindowRecord& w, ULONG id, std::string* value);

// The value of a parameter for the window, inherited along its owner chain. Lock held.
bool FindPresParam(const WindowRecord& w, ULONG id, bool inherit, std::string* value);

// Turns a colour index (CLR_ or SYSCLR_ value) into RGB for WinQueryPresParam's
// QPF_IDnCOLORINDEX flags; false for a value that is no colour. The graphics engine installs
// one that knows the system colours; without it the default colour table's entries are known.
// Called without the lock.
using ColorIndexResolver = bool (*)(LONG index, LONG* rgb);
void SetColorIndexResolver(ColorIndexResolver resolver);

}  // namespace pm::win
