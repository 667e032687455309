// Window classes: the application classes of each process and PM's predefined classes, which
// exist in every process under their number names ("#1", "#3", ...). Lock held unless said.
#pragma once

#include <pm/pmwin.h>

#include <string>

#include "win/records.h"

namespace pm::win {

// The name a class argument stands for: "#n" for a WC_ pseudo-pointer, else the string.
std::string ClassNameOf(PCSZ pszClass);

// The class a process sees under a name: its own application class, else a predefined one.
// Returns the slot or -1. Lock held.
int FindClassFor(const std::string& name, uint32_t processSlot);

// The window procedure of a class in the calling process (predefined classes keep one per
// process). Lock not needed.
PFNWP ClassProcInThisProcess(const ClassRecord& c);

// Registers one of PM's predefined classes in the desktop and its procedure in this process;
// every process that starts registers the same ones. Not under the lock.
void RegisterSystemClass(uint32_t number, PFNWP proc, ULONG style, ULONG cbWindowData);

}  // namespace pm::win
