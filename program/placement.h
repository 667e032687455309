// How every dialog of the program attaches the application record and places itself: ProcInit
// on WM_INITDLG, then SizeDialog when the dialog answers the UM_PLACE that ProcInit posts.
#pragma once

#include "app_record.h"

namespace zoravent {

// Stores the record in the dialog's first window pointer and posts UM_PLACE to the dialog.
// With adjustSysMenu (the companion dialogs) the system menu's Close is disabled and Hide
// enabled, since those dialogs are hidden, never closed. Returns the record.
AppRecord* ProcInit(HWND hwnd, AppRecord* record, BOOL adjustSysMenu);

// Places the dialog: without a key, centres it at the size its title and action bar need (at
// least its current size) and shows and activates it. With a key of the profile's "LOC"
// application, puts it where that value says, the computed default standing in for a missing
// value and for whatever of a stored one would leave the dialog unusable, and shows it when
// `show`. FALSE when the dialog could not be placed.
BOOL SizeDialog(HWND hwnd, PCSZ key, BOOL ignoreSize, BOOL show);

// Hides a companion dialog the way the user does it, by clicking its check box `checkBox` in the
// main dialog, so that the check mark and the dialog's visibility stay together.
void HideThroughMain(HWND hwnd, USHORT checkBox);

// Writes the dialog's current place under "LOC"/key. `function` names the caller in the
// reports: number 1 when the place cannot be read, 2 when it cannot be written.
void StorePlace(HWND hwnd, PCSZ key, PCSZ function);

}  // namespace zoravent
