// The tables of names that WinFileDlg hands to its caller in papszFQFilename and that
// WinFreeFileDlgList takes back. Each table is one block, its pointers followed by a CCHMAXPATH
// buffer per name, and is remembered until it is freed, so that a pointer that is no such table
// is refused rather than freed.
#pragma once

#include <pm/pm.h>

#include <string>
#include <vector>

namespace pm::dialogs {

// Null when there is no memory for it. The names must be shorter than CCHMAXPATH.
PAPSZ MakeNameTable(const std::vector<std::string>& names);
// False for a table that MakeNameTable did not make or that is freed already.
bool FreeNameTable(PAPSZ table);

}  // namespace pm::dialogs
