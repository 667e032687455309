// The Windows List: every window from the desktop down, one line each with its title, class,
// id and handle, in the order of the window tree; choosing a line with OK makes that window the
// current target.
#pragma once

#include "app_record.h"

namespace zoravent {

extern "C" MRESULT EXPENTRY WindowsProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The enumeration callback: adds the line of `window` at the end of hwndWindowsList and
// remembers its row when it is the current target. `user` is the record. 0, so that the
// enumeration goes on.
ULONG EXPENTRY WindowsListAddLine(HWND window, ULONG_PTR user);

// A line of the Windows List and of the lineage lists, "TITLE\tCLASS\t  ID\tHANDLE": the title
// cut at 100 characters, "< none >" for none, and tabs of the title and the class written as
// blanks, so that every field stays in its column and the handle is always the last one.
void WindowsListLine(PCSZ title, PCSZ designation, USHORT id, HWND window, CHAR (&line)[256]);

// The window that a list line names: the handle of its last field, or 0.
HWND WindowsListLineWindow(PCSZ line);

}  // namespace zoravent
