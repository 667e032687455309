// The resources of the modules loaded in this process, found by module handle and id. Each
// module registers its tables from constructors (EMU_MODULE_RESOURCES) and takes them back
// when it is unloaded. Process-local: nothing here is in the arena.
#pragma once

#include <pm/pmres.h>

namespace pm::res {

// The resource of a module: `hmod` 0 is the calling program's executable. nullptr when the
// module has no such resource (or is not loaded in this process).
const EMUDLGTEMPLATE* FindDialog(HMODULE hmod, ULONG id);
const EMUMENUTEMPLATE* FindMenu(HMODULE hmod, ULONG id);
const EMUPOINTERRES* FindPointer(HMODULE hmod, ULONG id);
const EMUSTRINGRES* FindString(HMODULE hmod, ULONG id);
const EMUHELPTABLERES* FindHelpTable(HMODULE hmod, ULONG id);

}  // namespace pm::res
